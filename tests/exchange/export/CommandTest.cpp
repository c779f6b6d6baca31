// The main window's "Eksportuj": the pre-check, the kind, the file dialogs, the hook.
#include "ExportFixture.h"

#include "certificate/CertificateHooks.h"

#include <QFileInfo>
#include <QRadioButton>

using namespace export_test;

namespace {

const QString kNoValid = QStringLiteral("Żadna osoba nie ma wprowadzonych poprawnych danych\r\n(imiona i nazwisko, data "
                                        "urodzenia, województwo urodzenia, data rady)!");

TEST_F(ExportTest, PreCheckTable)
{
    struct Row {
        const char* label;
        QList<int> fields;
        Pupil pupil;
        const char* message; // empty: passes
    };
    Pupil good;
    Pupil badVoivodeship;
    badVoivodeship.voivodeship = QStringLiteral("mazurskie");
    Pupil upperVoivodeship; // the shared lists ignore letter case
    upperVoivodeship.voivodeship = QStringLiteral("Dolnośląskie");
    Pupil emptyVoivodeship;
    emptyVoivodeship.voivodeship = QString();
    Pupil noPlace; // the pre-check does not look at the place
    noPlace.place = QString();
    Pupil badCouncil;
    badCouncil.councilYear = QStringLiteral("20");
    Pupil noName;
    noName.name = QStringLiteral("   ");
    QList<int> noBirthYear = allFields();
    noBirthYear.removeAll(13);
    QList<int> noCouncil = allFields();
    noCouncil.removeAll(31);
    const Row rows[] = {
        {"good", allFields(), good, ""},
        {"empty voivodeship", allFields(), emptyVoivodeship, ""},
        {"voivodeship in capitals", allFields(), upperVoivodeship, ""},
        {"no place", allFields(), noPlace, ""},
        {"unknown voivodeship", allFields(), badVoivodeship, "council"},
        {"bad council date", allFields(), badCouncil, "council"},
        {"no name", allFields(), noName, "council"},
        {"bad council date, no council fields", noCouncil, badCouncil, ""},
        {"no name, no council fields", noCouncil, noName, "plain"},
        {"no birth year field", noBirthYear, good, "birth"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        messages.clear();
        TCrtvFORM* w = window({r.pupil}, r.fields);
        const QString expected = QString::fromUtf8(r.message);
        EXPECT_EQ(CheckExportablePupils(*w), expected.isEmpty());
        QStringList shown;
        if (expected == QLatin1String("council"))
            shown << kNoValid;
        else if (expected == QLatin1String("plain"))
            shown << QString(kNoValid).replace(QStringLiteral(", data rady"), QString());
        else if (expected == QLatin1String("birth"))
            shown << QStringLiteral("Świadectwo nie zawiera daty urodzenia!\r\nEksport nie jest możliwy.");
        EXPECT_EQ(messages.texts(), shown);
    }
}

TEST_F(ExportTest, ExportCommandRunsThroughTheHookIntoANewFile)
{
    RegisterPupilExport();
    ASSERT_TRUE(bool(CertificateServices().ExportPupils));
    TCrtvFORM* w = window({Pupil{}});
    handlers[QStringLiteral("TypEksportuFORM")] = [](QDialog& d) { click(d, "OkBB"); };
    files.answer(target());
    CertificateServices().ExportPupils(*w);
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests().at(0).filter, QStringLiteral("Pliki SOU (*.sou)"));
    EXPECT_EQ(files.requests().at(0).defaultSuffix, QStringLiteral("sou"));
    EXPECT_TRUE(QFileInfo::exists(target()));
    EXPECT_EQ(ran.first(), QStringLiteral("TypEksportuFORM"));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Operacja eksportu zakończona."));
}

TEST_F(ExportTest, CancelledFileDialogOrNoPupilsDoNothing)
{
    TCrtvFORM* w = window({Pupil{}});
    files.answer(QString());
    EksportOsobBClick(*w);
    CompleteExistingSou(*w);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
    TCrtvFORM* empty = window({});
    EksportOsobBClick(*empty);
    EXPECT_EQ(files.requests().size(), 2u) << "no dialog without pupils";
}

} // namespace
