// The main window's "Eksportuj": the pre-check, the kind, the file dialogs, the hook.
#include "ExportFixture.h"

#include "certificate/CertificateHooks.h"

#include <QFileInfo>
#include <QRadioButton>

using namespace export_test;

namespace {

// The heading of the refusal when the certificate has council date fields. The table test cuts ",
// data rady" out of it for a certificate without them, and the pupils' lines follow after an empty
// line.
const QString kNoValid = QStringLiteral("Żadna osoba nie ma wprowadzonych poprawnych danych\r\n(imiona i nazwisko, data "
                                        "urodzenia, miejsce urodzenia, data rady)!");

// The pre-check and the export judge a pupil alike, by what the file needs: a class the
// pre-check lets through is exported, and one it refuses is refused by the export with
// the same message, which names each pupil and what he lacks.
TEST_F(ExportTest, PreCheckTableAgreesWithTheExport)
{
    // One case of the table. The message field is a key, not the text itself: council, plain and
    // birth are turned into the full wording in the loop, and an empty key means that both the
    // pre-check and the export must succeed.
    struct Row {
        const char* label;
        QList<int> fields;
        Pupil pupil;
        const char* message; // empty: passes
        const char* line;    // the pupil's line in the message
    };
    Pupil good;
    Pupil badVoivodeship; // any text: the file takes the voivodeship as it stands
    badVoivodeship.voivodeship = QStringLiteral("mazurskie");
    Pupil upperVoivodeship;
    upperVoivodeship.voivodeship = QStringLiteral("Dolnośląskie");
    Pupil emptyVoivodeship;
    emptyVoivodeship.voivodeship = QString();
    Pupil noPlace;
    noPlace.place = QString();
    Pupil badCouncil;
    badCouncil.councilYear = QStringLiteral("20");
    Pupil noName;
    // Blanks count as missing. A pupil without a name cannot be named in the message, so he
    // appears there by his position, as "Osoba 1".
    noName.name = QStringLiteral("   ");
    noName.place = QStringLiteral("  ");
    QList<int> noBirthYear = allFields();
    noBirthYear.removeAll(13);
    // Without field 31 the council date is not judged at all: the pupil whose council year is "20"
    // passes here, though he is refused with the full set of fields.
    QList<int> noCouncil = allFields();
    noCouncil.removeAll(31);
    const Row rows[] = {
        {"good", allFields(), good, "", ""},
        {"empty voivodeship", allFields(), emptyVoivodeship, "", ""},
        {"voivodeship in capitals", allFields(), upperVoivodeship, "", ""},
        {"unknown voivodeship", allFields(), badVoivodeship, "", ""},
        {"no place", allFields(), noPlace, "council", "Anna Maria Nowak: brak miejsca urodzenia;"},
        {"bad council date", allFields(), badCouncil, "council", "Anna Maria Nowak: niepoprawna data rady;"},
        {"no name", allFields(), noName, "council", "Osoba 1: brak imion i nazwiska, brak miejsca urodzenia;"},
        {"bad council date, no council fields", noCouncil, badCouncil, "", ""},
        {"no name, no council fields", noCouncil, noName, "plain", "Osoba 1: brak imion i nazwiska, brak miejsca urodzenia;"},
        {"no birth year field", noBirthYear, good, "birth", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        messages.clear();
        // Removed before each row, so that a file left by an earlier successful export cannot be
        // taken for this row's.
        QFile::remove(target());
        TCrtvFORM* w = window({r.pupil}, r.fields);
        const QString expected = QString::fromUtf8(r.message);
        QString shown;
        if (expected == QLatin1String("council"))
            shown = kNoValid;
        else if (expected == QLatin1String("plain"))
            shown = QString(kNoValid).replace(QStringLiteral(", data rady"), QString());
        else if (expected == QLatin1String("birth"))
            shown = QStringLiteral("Świadectwo nie zawiera daty urodzenia!\r\nEksport nie jest możliwy.");
        if (*r.line)
            shown += QStringLiteral("\r\n\r\n") + QString::fromUtf8(r.line);
        EXPECT_EQ(CheckExportablePupils(*w), expected.isEmpty());
        // The whole list is compared: a refusal shows exactly one box, and a class that passes
        // shows none.
        EXPECT_EQ(messages.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});

        messages.clear();
        EXPECT_EQ(ExportSou(*w, target(), false), expected.isEmpty());
        EXPECT_EQ(QFileInfo::exists(target()), expected.isEmpty());
        if (!shown.isEmpty()) {
            // Only the last box is compared here, and only for a refusal; the messages of a
            // successful export are not this test's concern.
            EXPECT_EQ(messages.texts().last(), shown);
        }
    }
}

TEST_F(ExportTest, PupilsWithoutSexCanOnlyCompleteAFile)
{
    // Only a new file needs the sex: the class passes the pre-check, and a new file is
    // refused before its name is asked.
    RegisterPupilExport();
    Pupil noSex;
    noSex.sex = QString();
    TCrtvFORM* w = window({noSex});
    // Clicks OK without touching the choice, which stands on a new file when the dialog opens.
    handlers[QStringLiteral("TypEksportuFORM")] = [](QDialog& d) { click(d, "OkBB"); };
    CertificateServices().ExportPupils(*w);
    // The heading is the general one, with the council date in it, although the only thing lacking
    // is the sex; the pupil's own line names the real reason.
    EXPECT_EQ(messages.texts(), QStringList{QString(kNoValid) + QStringLiteral("\r\n\r\nAnna Maria Nowak: nie określono płci;")});
    EXPECT_TRUE(files.requests().empty());

    messages.clear();
    handlers[QStringLiteral("TypEksportuFORM")] = [](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("IstniejacyRB"))->setChecked(true);
        click(d, "OkBB");
    };
    // An empty name stands for a cancelled file dialog. The command gets as far as asking for the
    // file and then ends without a message.
    files.answer(QString());
    CertificateServices().ExportPupils(*w);
    EXPECT_TRUE(messages.texts().isEmpty());
    // The first run asked for no file, so this one request belongs to the second run.
    EXPECT_EQ(files.requests().size(), 1u);
}

TEST_F(ExportTest, ExportCommandRunsThroughTheHookIntoANewFile)
{
    RegisterPupilExport();
    // The command is reached through a hook, which RegisterPupilExport has to fill; the test stops
    // here if it is empty, since the call below needs it.
    ASSERT_TRUE(bool(CertificateServices().ExportPupils));
    TCrtvFORM* w = window({Pupil{}});
    handlers[QStringLiteral("TypEksportuFORM")] = [](QDialog& d) { click(d, "OkBB"); };
    files.answer(target());
    CertificateServices().ExportPupils(*w);
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests().at(0).filter, QStringLiteral("Pliki SOU (*.sou)"));
    EXPECT_EQ(files.requests().at(0).defaultSuffix, QStringLiteral("sou"));
    EXPECT_TRUE(QFileInfo::exists(target()));
    // The kind must be asked before any other dialog. Only the first is pinned, as others may
    // follow it.
    EXPECT_EQ(ran.first(), QStringLiteral("TypEksportuFORM"));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Operacja eksportu zakończona."));
}

TEST_F(ExportTest, CancelledFileDialogOrNoPupilsDoNothing)
{
    TCrtvFORM* w = window({Pupil{}});
    files.answer(QString());
    // Called directly and not through the hook, so the question about the kind does not come up
    // and the file dialog is the first thing asked.
    EksportOsobBClick(*w);
    CompleteExistingSou(*w);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
    TCrtvFORM* empty = window({});
    EksportOsobBClick(*empty);
    // The two cancelled calls made one request each; the window without pupils must add none, so
    // the total stays at two.
    EXPECT_EQ(files.requests().size(), 2u) << "no dialog without pupils";
}

} // namespace
