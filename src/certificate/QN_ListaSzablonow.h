#pragma once
// `TListaSzablonowFORM` ("Wybór szablonu:"): the templates folder as a tree of its
// sub-folders and a sortable list of the template files of the chosen folder with their
// five descriptors.
#include <QDialog>
#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TListaSzablonowFORM : public QDialog {
    Q_OBJECT
public:
    // Builds the folder tree of the templates folder once; the list starts there.
    explicit TListaSzablonowFORM(QWidget* parent = nullptr);

    // Shows the list of the current folder; true with the chosen file's path (its real
    // name, as the file system spells it), false on cancel.
    bool ChooseTemplateFile(QString& path);

    void BuildFolderTree();
    void FillTemplateList();
    QString CurrentFolder() const { return currentFolder_; }
    int SortColumn() const { return sortColumn_; }
    int SortDirection() const { return sortDirection_; }

    QTreeWidget* FolderyTV = nullptr;
    QTreeWidget* SzablonyLV = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;
    QPushButton* ZmienB = nullptr;

    static constexpr int PathRole = 0x0100 + 1; // Qt::UserRole + 1: the file's path

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FolderyTVClick(QTreeWidgetItem* node);
    void SzablonyLVColumnClick(int column);
    void ZmienBClick();
    void OkBBClick();
    void sortList();
    void fitToColumns();

    QString currentFolder_;
    int sortColumn_ = 0;
    int sortDirection_ = 1;
    QString chosenPath_;
};

// The single template list of the program, made on first use.
TListaSzablonowFORM& ListaSzablonowFORM();
bool ChooseTemplateFile(QString& path);
