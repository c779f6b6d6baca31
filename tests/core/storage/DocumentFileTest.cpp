#include "core/QN_Czekaj.h"
#include "core/storage/DocumentContainer.h"
#include "core/storage/FilePasswordPrompt.h"
#include "platform/crypto/Crypt.h"
#include "platform/xml/XmlDocument.h"
#include "support/SmallDisk.h"
#include "support/UiDoubles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::MessageRecorder;

namespace {

const QString kWriteFailed = QStringLiteral("Błąd zapisu pliku!");
const QString kReadOnly = kWriteFailed + QStringLiteral("\r\nPlik lub folder jest tylko do odczytu.");
const QString kNoRoom = kWriteFailed + QStringLiteral("\r\nNa dysku zabrakło miejsca.");
const QString kFolderGone = kWriteFailed + QStringLiteral("\r\nFolder pliku już nie istnieje.");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray fixture(const char* name)
{
    return readFile(QStringLiteral(TEST_FIXTURES "/fixtures/") + name);
}

// A certificate document in code page 1250, as stored documents declare it.
xml::XmlDocument certificate()
{
    xml::XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(fixture("certificate3.xml")));
    doc.setDeclaredEncoding(QStringLiteral("windows-1250"));
    return doc;
}

QByteArray unlockCodeOf(const QByteArray& password)
{
    QByteArray code;
    EXPECT_TRUE(crypto::MakeUnlockCode(password, code));
    return code;
}

struct Unwritable {
    const char* name;
    const xml::XmlDocument& doc;
    bool isProtected;
    QString message;
};

// Saves each document over target, plain or protected: each is refused with its message
// and nothing of it reaches the target.
void expectNeverWritten(std::initializer_list<Unwritable> cases, const QString& target, const QByteArray& unlockCode)
{
    const QByteArray old = readFile(target);
    for (const Unwritable& c : cases) {
        MessageRecorder boxes;
        EXPECT_FALSE(c.isProtected ? SaveProtectedDocumentFile(c.doc, target, unlockCode, "a@b.pl")
                                   : SaveDocumentFile(c.doc, target))
            << c.name;
        EXPECT_EQ(boxes.texts(), QStringList{c.message}) << c.name;
        EXPECT_TRUE(readFile(target) == old) << c.name << ": the old file changed";
    }
}

class DocumentFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(crypto::CryptInit()) << crypto::CryptLastError().toStdString(); }
    void TearDown() override
    {
        installFilePasswordPrompt({});
        CloseWait();
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(DocumentFile, PlainSaveAndLoadMoveTheDocumentsOwnBytes)
{
    MessageRecorder boxes;
    const xml::XmlDocument doc = certificate();
    const QByteArray text = doc.toBytes();
    ASSERT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));

    const QString target = path("świadectwa 1a.crtv");
    ASSERT_TRUE(SaveDocumentFile(doc, target));
    EXPECT_TRUE(CzekajFORM().isVisible());
    EXPECT_EQ(CzekajFORM().TekstL->text(), QStringLiteral("Zapisywanie pliku ..."));
    EXPECT_TRUE(boxes.shown().empty());

    QByteArray inflated;
    ASSERT_TRUE(UnpackContainer(target, inflated));
    EXPECT_EQ(inflated, text);

    xml::XmlDocument back;
    ASSERT_TRUE(LoadDocumentFile(back, target));
    EXPECT_EQ(back.toBytes(), text);
    EXPECT_EQ(back.declaredEncoding(), QStringLiteral("windows-1250"));
    EXPECT_EQ(entries(), QStringList{"świadectwa 1a.crtv"});
}

TEST_F(DocumentFile, ProtectedSaveAndLoadRoundTrip)
{
    MessageRecorder boxes;
    const xml::XmlDocument doc = certificate();
    const QByteArray code = unlockCodeOf("\xAF\xF3\xB3w 12"); // "Żółw 12" in code page 1250
    const QString target = path("chronione.crtv");
    ASSERT_TRUE(SaveProtectedDocumentFile(doc, target, code, QStringLiteral("dyrektor@szkoła.pl")));
    EXPECT_EQ(DetectContainerKind(target), ContainerProtected);

    int asked = 0;
    installFilePasswordPrompt([&](QByteArray& answer, const QString&, const QByteArray&, const QString&) {
        answer = asked++ == 0 ? unlockCodeOf("zolw 12") : code;
        return true;
    });
    xml::XmlDocument back;
    QString email;
    QByteArray backCode;
    EXPECT_EQ(LoadProtectedDocumentFile(back, target, email, backCode), ProtectedUnpacked);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(boxes.texts(), QStringList{"Hasło nieprawidłowe lub plik uszkodzony!"});
    EXPECT_EQ(back.toBytes(), doc.toBytes());
    EXPECT_EQ(email, QStringLiteral("dyrektor@szkoła.pl"));
    EXPECT_EQ(backCode, code);
    EXPECT_EQ(entries(), QStringList{"chronione.crtv"});
}

TEST_F(DocumentFile, TextTheDocumentRejectsLeavesItAsItWas)
{
    QByteArray plain, prot;
    ASSERT_TRUE(PackContainerBytes("<XML><niedomkniety></XML>", plain));
    const QByteArray code = unlockCodeOf("x");
    ASSERT_TRUE(PackProtectedContainerBytes("to nie jest XML", code, "a@b.pl", prot));
    for (auto [name, bytes] : {std::pair{"plain.crtv", plain}, std::pair{"protected.crtv", prot}}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    installFilePasswordPrompt([&](QByteArray& answer, const QString&, const QByteArray&, const QString&) {
        answer = code;
        return true;
    });

    xml::XmlDocument doc = certificate();
    const QByteArray before = doc.toBytes();
    EXPECT_FALSE(LoadDocumentFile(doc, path("plain.crtv")));
    EXPECT_FALSE(LoadDocumentFile(doc, path("brak.crtv")));
    QString email = "unchanged";
    QByteArray backCode = "unchanged";
    EXPECT_EQ(LoadProtectedDocumentFile(doc, path("protected.crtv"), email, backCode), ProtectedFailed);
    EXPECT_EQ(doc.toBytes(), before);
    EXPECT_EQ(email, "unchanged");
    EXPECT_EQ(backCode, "unchanged");
}

TEST_F(DocumentFile, FailedSavesSayWhyAndKeepTheOldFile)
{
    const QByteArray old = "stary plik";
    const QString readOnly = path("tylko-odczyt.crtv");
    const QString existing = path("istniejacy.crtv");
    for (const QString& p : {readOnly, existing}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const xml::XmlDocument doc = certificate();
    const QByteArray code = unlockCodeOf("x");

    struct Case {
        const char* name;
        std::function<bool()> save;
        QString target;
        QString message;
    } cases[] = {
        {"plain, read-only target", [&] { return SaveDocumentFile(doc, readOnly); }, readOnly, kReadOnly},
        {"protected, read-only target",
         [&] { return SaveProtectedDocumentFile(doc, readOnly, code, "a@b.pl"); }, readOnly, kReadOnly},
        {"address too long", [&] { return SaveProtectedDocumentFile(doc, existing, code, QString(211, 'a')); },
         existing, QStringLiteral("Adres e-mail jest zbyt długi: może mieć najwyżej 210 znaków.")},
    };
    for (const Case& c : cases) {
        MessageRecorder boxes;
        EXPECT_FALSE(c.save()) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::Error) << c.name;
        EXPECT_EQ(boxes.shown()[0].text, c.message) << c.name;
        EXPECT_EQ(readFile(c.target), old) << c.name;
        EXPECT_EQ(entries(), (QStringList{"istniejacy.crtv", "tylko-odczyt.crtv"})) << c.name;
    }
}

TEST_F(DocumentFile, SaveIntoAFolderThatRefusesItSaysWhy)
{
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    const xml::XmlDocument doc = certificate();
    const QString onDisk = disk.filePath(QStringLiteral("3a.crtv"));
    ASSERT_TRUE(SaveDocumentFile(doc, onDisk));
    const QByteArray old = readFile(onDisk);
    const QString gone = path(QStringLiteral("usuniety"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir(gone).removeRecursively());

    struct Case {
        const char* name;
        QString target;
        bool readOnlyDisk;
        QString message;
    } cases[] = {
        {"existing file on a read-only disk", onDisk, true, kReadOnly},
        {"new file on a read-only disk", disk.filePath(QStringLiteral("nowy.crtv")), true, kReadOnly},
        {"folder removed after it was chosen", gone + QStringLiteral("/3a.crtv"), false, kFolderGone},
    };
    for (const Case& c : cases) {
        if (c.readOnlyDisk && !disk.setReadOnly(true)) {
            std::cerr << "[ SKIPPED  ] " << c.name << ": the disk cannot be made read-only here\n";
            continue;
        }
        MessageRecorder boxes;
        EXPECT_FALSE(SaveDocumentFile(doc, c.target)) << c.name;
        disk.setReadOnly(false);
        EXPECT_EQ(boxes.texts(), QStringList{c.message}) << c.name;
    }
    EXPECT_TRUE(readFile(onDisk) == old);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"3a.crtv"});
}

TEST_F(DocumentFile, SaveOntoADiskWithoutRoomSaysSoAndKeepsTheOldFile)
{
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    // A large document: pupils' texts that pack poorly, well past the writer's buffer.
    QByteArray large = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DOCUMENT>";
    quint32 seed = 12345;
    for (int i = 0; i < 6000; ++i) {
        large += "<P v=\"";
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1103515245u + 12345u;
            large += QByteArray::number(seed, 36);
        }
        large += "\"/>";
    }
    large += "</DOCUMENT>";
    xml::XmlDocument big;
    ASSERT_TRUE(big.loadXml(large));
    const xml::XmlDocument small = certificate();
    const QByteArray code = unlockCodeOf("x");

    struct Case {
        const char* name;
        const xml::XmlDocument& doc;
        bool isProtected;
        qint64 room;
    } cases[] = {
        {"small document, full disk", small, false, 0},
        {"small protected document, full disk", small, true, 0},
        {"large document, some room left", big, false, 64 * 1024},
        {"large protected document, some room left", big, true, 64 * 1024},
    };
    const QString target = disk.filePath(QStringLiteral("3a.crtv"));
    for (const Case& c : cases) {
        ASSERT_TRUE(SaveDocumentFile(small, target)) << c.name;
        const QByteArray old = readFile(target);
        MessageRecorder boxes;
        {
            auto shortage = disk.leaveOnly(c.room);
            EXPECT_FALSE(c.isProtected ? SaveProtectedDocumentFile(c.doc, target, code, "a@b.pl")
                                       : SaveDocumentFile(c.doc, target))
                << c.name;
        }
        EXPECT_EQ(boxes.texts(), QStringList{kNoRoom}) << c.name;
        EXPECT_TRUE(readFile(target) == old) << c.name << ": the old file changed";
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"3a.crtv"}) << c.name;
    }
    // With the room back the same saves succeed, so the refusals came from the disk.
    ASSERT_TRUE(SaveDocumentFile(big, target));
    xml::XmlDocument back;
    ASSERT_TRUE(LoadDocumentFile(back, target));
    EXPECT_EQ(back.toBytes(), big.toBytes());
}

TEST_F(DocumentFile, TextTheProgramCouldNotOpenAgainIsNeverWritten)
{
    const QString target = path("klasa.crtv");
    ASSERT_TRUE(SaveDocumentFile(certificate(), target));
    const QByteArray code = unlockCodeOf("x");

    // One pasted value past the parser's limit of a single text, and a document whose
    // values are each within it but which together pass the size limit.
    xml::XmlDocument longValue;
    ASSERT_TRUE(longValue.loadXml(QByteArray("<XML><A/></XML>")));
    longValue.documentElement().child(0).setAttribute(QStringLiteral("v"), QString(10'000'001, u'x'));
    xml::XmlDocument longText; // a pasted page value is element text
    ASSERT_TRUE(longText.loadXml(QByteArray("<XML><FIELDV/></XML>")));
    longText.documentElement().child(0).setText(QStringLiteral("ąę").repeated(2'500'001));
    xml::XmlDocument tooLarge;
    ASSERT_TRUE(tooLarge.loadXml(QByteArray("<XML/>")));
    for (int i = 0; i < 8; ++i) {
        xml::XmlNode a = tooLarge.createElement(QStringLiteral("A"));
        a.setAttribute(QStringLiteral("v"), QString(9'000'000, u'x'));
        tooLarge.documentElement().appendChild(a);
    }
    expectNeverWritten(
        {
            {"a value past the parser's limit", longValue, false, kValueTooLongToSave},
            {"the same, protected", longValue, true, kValueTooLongToSave},
            {"a text of Polish letters past the limit in bytes", longText, false, kValueTooLongToSave},
            {"a text past the size limit", tooLarge, false, kDocumentTooLarge},
        },
        target, code);
    // A value just within the parser's limit is written and opens again.
    xml::XmlDocument within;
    ASSERT_TRUE(within.loadXml(QByteArray("<XML><A/></XML>")));
    within.documentElement().child(0).setAttribute(QStringLiteral("v"), QString(9'000'000, u'x'));
    ASSERT_TRUE(SaveDocumentFile(within, target));
    xml::XmlDocument back;
    ASSERT_TRUE(LoadDocumentFile(back, target));
    EXPECT_EQ(back.documentElement().child(0).attribute(QStringLiteral("v")).size(), 9'000'000);
}

TEST_F(DocumentFile, TextOverTheLoadsLimitsIsNeverWritten)
{
    const QString target = path("klasa.crtv");
    ASSERT_TRUE(SaveDocumentFile(certificate(), target));

    // More attributes on one element than any file of the program holds, and elements of
    // so many names that the check of the text would take a minute if it read them all.
    xml::XmlDocument attributes;
    ASSERT_TRUE(attributes.loadXml(QByteArray("<XML><A/></XML>")));
    for (int k = 0; k <= xml::limits::AttributesPerElement; ++k)
        attributes.documentElement().child(0).setAttribute(QStringLiteral("a%1").arg(k), QString());
    xml::XmlDocument names;
    ASSERT_TRUE(names.loadXml(QByteArray("<XML/>")));
    for (int k = 0; k < 1'200'000; ++k)
        names.documentElement().appendChild(names.createElement(QStringLiteral("e%1").arg(k)));
    const QString why = kWriteFailed + QStringLiteral("\r\n");
    expectNeverWritten(
        {
            {"attributes", attributes, false, why + QStringLiteral("Element „A” ma zbyt wiele atrybutów (więcej niż 64).")},
            {"names, protected", names, true,
             why + QStringLiteral("Plik zawiera zbyt wiele różnych nazw elementów, atrybutów i encji (więcej niż 4096).")},
        },
        target, unlockCodeOf("x"));
    EXPECT_EQ(entries(), QStringList{"klasa.crtv"});
}

TEST_F(DocumentFile, ForeignDocumentTypeDeclarationsAreDroppedOnLoad)
{
    const QByteArray body = "<XML ver=\"3\"><A v=\"1\">tekst</A></XML>";
    struct Case {
        const char* name;
        QByteArray doctype;
        bool opens;
    } cases[] = {
        {"external system identifier", "<!DOCTYPE XML SYSTEM \"file:///etc/hostname\">", true},
        {"public identifier with a URL", "<!DOCTYPE XML PUBLIC \"-//X//Y\" \"http://example.invalid/x.dtd\">", true},
        {"parameter entity", "<!DOCTYPE XML [<!ENTITY % p SYSTEM \"file:///etc/hostname\"> %p;]>", true},
        {"internal grammar", "<!DOCTYPE XML [<!ELEMENT XML ANY><!ATTLIST A v CDATA #IMPLIED>]>", true},
        // Without the declaration the reference could not be written back well formed.
        {"entity used in the text", "<!DOCTYPE XML [<!ENTITY e \"ee\">]>", false},
    };
    for (const Case& c : cases) {
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + c.doctype + body;
        if (!c.opens)
            text.replace("tekst", "&e;");
        QByteArray container;
        ASSERT_TRUE(PackContainerBytes(text, container)) << c.name;
        QFile f(path("obcy.crtv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(container);
        f.close();

        xml::XmlDocument doc;
        QString refusal;
        ASSERT_EQ(LoadDocumentFile(doc, f.fileName(), &refusal), c.opens) << c.name;
        if (!c.opens) {
            EXPECT_TRUE(doc.isEmpty()) << c.name;
            EXPECT_EQ(refusal, QStringLiteral("Plik odwołuje się do encji „e” zadeklarowanej w jego deklaracji typu "
                                              "dokumentu. (wiersz 1)"));
            continue;
        }
        EXPECT_TRUE(refusal.isEmpty()) << c.name;
        ASSERT_TRUE(SaveDocumentFile(doc, path("zapisany.crtv"))) << c.name;
        QByteArray saved;
        ASSERT_TRUE(UnpackContainer(path("zapisany.crtv"), saved)) << c.name;
        EXPECT_FALSE(saved.contains("DOCTYPE")) << c.name << saved.constData();
        EXPECT_FALSE(saved.contains("ENTITY")) << c.name;
        EXPECT_TRUE(saved.contains(body)) << c.name << saved.constData();
    }
}
