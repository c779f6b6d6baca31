#pragma once
// What the window tests share: a main window that only records what it is asked, the
// folders in a scratch directory, container files made from fixture texts, and the
// seams of message boxes and dialogs.
#include "Fixtures.h"

#include "certificate/CertificateHooks.h"
#include "certificate/QN_Crtv.h"
#include "core/DocumentWindows.h"
#include "core/FolderSet.h"
#include "core/ProgramState.h"
#include "core/QN_Czekaj.h"
#include "core/storage/DocumentContainer.h"
#include "support/UiDoubles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace fixtures {

// What the window says of a file it cannot read.
inline const QString kDamagedFile = QStringLiteral("Wybrany plik jest uszkodzony lub niewłaściwy!");
inline const QString kDamagedTemplate = QStringLiteral("Wybrany szablon jest uszkodzony lub niewłaściwy!");

class RecordingMainWindow : public MainWindowLink {
public:
    void EnableDocumentCommands() override { ++enabled; }
    void DisableDocumentCommands() override { ++disabled; }
    void AddRecentFile(const QString& path) override { recent << path; }
    void SetDocumentStatusText(const QString& text) override { status = text; }
    void SetPasswordCommand(bool enabled_, const QString& caption) override
    {
        passwordEnabled = enabled_;
        passwordCaption = caption;
    }
    QMdiArea* mdiArea() override { return nullptr; }

    int enabled = 0;
    int disabled = 0;
    QStringList recent;
    QString status;
    bool passwordEnabled = true;
    QString passwordCaption;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        FolderSet folders;
        folders.DocumentsFolder = dir_.filePath(QStringLiteral("Dokumenty")) + QLatin1Char('/');
        folders.TemplatesFolder = dir_.filePath(QStringLiteral("Szablony")) + QLatin1Char('/');
        QDir().mkpath(folders.DocumentsFolder);
        QDir().mkpath(folders.TemplatesFolder);
        SetFolders(folders);
        SetMainLink(&main_);
        AppState().settings.ShowPesel = false;
        AppState().UserName = QStringLiteral("Sekretariat");
    }

    void TearDown() override
    {
        for (QPointer<TCrtvFORM>& w : windows_)
            delete w.data();
        CertificateServices() = CertificateWindowServices{};
        SetCertificateWindowPartsFactory({});
        SetMainLink(nullptr);
        CloseWait();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString path(const QString& name) const
    {
        return QDir::isAbsolutePath(name) ? name : dir_.filePath(name);
    }

    // A container file holding the text.
    QString pack(const QString& name, const QByteArray& xml) const
    {
        const QString target = path(name);
        EXPECT_TRUE(PackContainer(xml, target)) << name.toStdString();
        return target;
    }
    QString packFixture(const QString& fixture, const QString& name) const { return pack(name, read(fixture)); }
    QString packTemplate(const TemplateShape& shape, const QString& name) const
    {
        return pack(name, templateXml(shape).toUtf8());
    }

    TCrtvFORM* newWindow()
    {
        auto* w = new TCrtvFORM;
        windows_ << QPointer<TCrtvFORM>(w);
        return w;
    }

    // The add command of a window made from a template takes these pupils, one by one,
    // until the next call with no pupils.
    static void answerNewPupils(const QList<PersonData>& pupils)
    {
        if (pupils.isEmpty()) {
            CertificateServices().EditNewPerson = nullptr;
            return;
        }
        auto next = std::make_shared<int>(0);
        CertificateServices().EditNewPerson = [pupils, next](TCrtvFORM&, PersonData& values, const QStringList&) {
            if (*next >= pupils.size())
                return false;
            values = pupils.at((*next)++);
            return true;
        };
    }

    // A window made from a template with the given pupils (through the add command).
    TCrtvFORM* windowWithPupils(const TemplateShape& shape, const QList<PersonData>& pupils)
    {
        answerNewPupils(pupils);
        TCrtvFORM* w = newWindow();
        EXPECT_TRUE(w->NewFromTemplate(packTemplate(shape, QStringLiteral("t%1.szablon").arg(windows_.size())), false, {}));
        answerNewPupils({});
        return w;
    }

    QTemporaryDir dir_;
    RecordingMainWindow main_;
    QList<QPointer<TCrtvFORM>> windows_;
};

} // namespace fixtures
