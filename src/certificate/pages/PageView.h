#pragma once
// The page tabs "Strona 1" to "Strona 4" of a certificate window: beside each page a
// side panel (PS1 to PS4) with the pupil list (Crtv1LB to Crtv4LB) and the buttons to
// the first, previous, next and last pupil, and the page itself in a page host, where
// the data fields are typed into. One splitter position is shared by the four tabs.
//
// The page of the current pupil is built as text (pages::BuildPageViewText) and handed to
// the tab's page host. When the user leaves a field, the page names it in its body's
// `changed` attribute (the field being typed into stands in `edited`); the pane reads the
// field back, checks it by type, stores it among the pupil's values and copies it where
// its type asks. A field is stored only when the user changed it: entering and leaving a
// field writes nothing, however the browser renders its text.
#include "certificate/CertificateHooks.h"
#include "platform/web/PageHost.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QListWidget;
class QSplitter;
class QToolButton;
class QWidget;
class TCrtvFORM;

class PageViewPane : public QObject, public PageViews {
    Q_OBJECT
public:
    static constexpr int kPageTabs = 4;

    explicit PageViewPane(TCrtvFORM& window);
    ~PageViewPane() override;

    // --- PageViews -----------------------------------------------------------------
    void FillPersonLists() override;
    void SyncPersonSelection() override;
    void RefreshPageView() override;
    // Stores the field named by the shown page's body attribute `edited` (true) or
    // `changed` (false), then clears that attribute.
    void CommitEditedField(bool edited) override;

    // Builds page p (1 to 4) of the pupil selected in Crtv1LB into tab p and shows it.
    void BuildPageHtml(int page);

    // --- Handlers ------------------------------------------------------------------
    void PierwszyClick();
    void PoprzedniClick();
    void NastepnyClick();
    void OstatniClick();
    // The splitter of tab `tag` (1 to 4) was moved: the other tabs follow.
    void Splitter1Moved(int tag);
    // A pupil picked in the list of tab `tag` (1 to 4).
    void Crtv1LBClick(int tag);

    // --- The field elements of the page in tab b + 1 (b and k 0-based) -------------
    // Shows stored markup (class "field", or "fieldEmpty" when empty); a field that is
    // not drawn is skipped. In the field being typed in, a value that changes what the user
    // sees waits until he leaves it, unless `whileTyping` says it replaces what he typed.
    void ShowFieldValue(int b, int k, const QString& markup,
                        web::WhileTyping whileTyping = web::WhileTyping::WaitUntilLeft);
    // A multi-line field's text as the stored form: "<p>" + lines joined by "<br/>" and
    // LF, short words bound + "</p>", or empty; the page shows the bound text.
    QString ReadFieldAsHtml(int b, int k);
    // A one-line field's text: trimmed, line breaks dropped.
    QString ReadFieldAsText(int b, int k) const;
    void WriteFieldText(int b, int k, const QString& text);

    // --- What tests and the other units read ---------------------------------------
    // The page host of tab `tag` (1 to 4); null until the tab first showed a page.
    web::PageHost* Host(int tag) const;
    // How often the pane beeped (no pupil to move to).
    int Beeps() const { return beeps_; }
    // Controls of tab `tag` (1 to 4).
    QWidget* SidePanel(int tag) const;
    QListWidget* PersonList(int tag) const;
    QSplitter* Splitter(int tag) const;
    // Its buttons in the order first, previous, next, last (index 0 to 3).
    QToolButton* NavigationButton(int tag, int index) const;

private:
    struct PageTab;

    void buildControls(int tag);
    PageTab* tab(int tag) const;
    web::PageHost* ensureHost(int tag);
    void selectInLists(int row);
    void onPageSignal(int tag);
    // Commits the field the body attribute names; with onlyUserChanged a field the user
    // did not change is passed over without its check.
    void commitField(int tag, const QString& attribute, bool onlyUserChanged);
    void commitAttribute(int tag, const QString& attribute, bool onlyUserChanged);
    void commitValue(int tag, int k, const QString& id, bool onlyUserChanged);
    void commitLeftField(int tag);
    void propagate(int tag, int k, int type, const QString& value);
    void setPupilFieldsOfType(int tag, int type, const QString& value);
    void refreshPupilRow(int pupil);
    void applySplitterSizes(int tag);
    void beep();

    TCrtvFORM& window_;
    std::unique_ptr<PageTab> tabs_[kPageTabs];
    QList<int> splitterSizes_;
    int beeps_ = 0;
    bool syncingLists_ = false;
    bool committing_ = false; // a field is being checked and stored
    bool flushing_ = false;   // a commit waits for its page
};

// The page views of a window, null when another implementation is installed.
PageViewPane* PageViewsOf(TCrtvFORM& window);

// Makes the page host of a tab, its view (if any) a child of viewParent. Tests install a
// maker of fake hosts; an empty function restores the real one.
using PageHostFactory = std::function<std::unique_ptr<web::PageHost>(QWidget* viewParent)>;
void SetPageHostFactory(PageHostFactory factory);

// Installs the page views for every new certificate window.
void RegisterPageViews();
