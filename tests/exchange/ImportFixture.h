/*
 * Turns plain structs into the bytes of an import file and opens a window for them to be imported
 * into. A test fills Pupil and Grade values, pupilXml nests them into one element per pupil,
 * souText wraps these in the document, and the fixture class writes the bytes to a file whose path
 * goes to the import. The window comes from certificateShape, whose field codes and subject order
 * are the numbers the tests check against. Answers to message boxes and modal windows have to be
 * queued before the import is called, since it runs them before it returns.
 */
#pragma once
// SOU texts built from a few fields per pupil, and a certificate window made from a
// template with the fields the import writes, for the import tests (and the export's
// round trips).
#include "certificate/WindowFixture.h"
#include "exchange/QN_Import.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace import_test {

// The order of the fields matters: the helpers below fill them by position. Those lists stop at
// gradeName, so mandatory keeps its default "tak" unless a helper sets it afterwards.
struct Grade {
    QString subject;
    QString category = QStringLiteral("przedmiot ogólnokształcący");
    QString way = QStringLiteral("ocena ze skali");
    QString value = QStringLiteral("5");
    QString gradeName = QStringLiteral("bardzo dobry");
    QString mandatory = QStringLiteral("tak");
};

// Value and name are not matched to each other, so a test can write pairs that disagree, such as 5
// with "wzorowe".
inline Grade scale(const QString& subject, const QString& value, const QString& name = QStringLiteral("x"))
{
    Grade g;
    g.subject = subject;
    g.value = value;
    g.gradeName = name;
    return g;
}
inline Grade conduct(const QString& value, const QString& name)
{
    Grade g{QStringLiteral("zachowanie"), QStringLiteral("zachowanie"), QStringLiteral("ocena zachowania"), value, name};
    return g;
}
// Unlike the other helpers, this one writes the entry as not mandatory.
inline Grade religion(const QString& value, const QString& name)
{
    Grade g{QStringLiteral("religia"), QStringLiteral("religia/etyka"), QStringLiteral("ocena ze skali"), value, name};
    g.mandatory = QStringLiteral("nie");
    return g;
}
// The text travels in gradeName, thus in the attribute nazwa_oceny, beside a value of 0; a
// descriptive entry has no attribute of its own for it.
inline Grade descriptive(const QString& subject, const QString& category, const QString& text)
{
    Grade g{subject, category, QStringLiteral("ocena opisowa"), QStringLiteral("0"), text};
    return g;
}

// The defaults make a complete pupil, so a test sets just what it is about. Two pupils left at the
// defaults share school, short name, level and year, and so fall into one group.
struct Pupil {
    QString imie = QStringLiteral("Anna");
    QString imie2;
    QString nazwisko = QStringLiteral("Nowak");
    QString plec = QStringLiteral("żeńska");
    QString dataUr = QStringLiteral("2010-05-07");
    QString msc = QStringLiteral("Wrocław");
    QString mscM = QStringLiteral("Wrocławiu");
    QString woj = QStringLiteral("dolnośląskie");
    QString pesel;
    // The flags nest: address, place and sheet have an effect only while school is true, because
    // their elements are written inside SZKOLA.
    bool school = true;
    QString schoolName = QStringLiteral("Szkoła Podstawowa nr 1");
    QString shortName = QStringLiteral("SP 1");
    QString numer = QStringLiteral("1");
    QString patron = QStringLiteral("Jana Pawła II");
    bool address = true;
    bool place = true;
    // Level and year are texts, not numbers, so that spellings such as "05" or "+2008" can be put
    // into the file.
    QString poziom = QStringLiteral("4");
    QString rok = QStringLiteral("2023");
    QString nrDz = QStringLiteral("1");
    QString nrKu = QStringLiteral("10");
    bool sheet = true;
    QString dataRady = QStringLiteral("2024-06-20");
    QList<Grade> grades;
    QStringList achievements;
    // A list of pairs, not a map: a key may occur twice and the order is kept, which the project
    // test needs.
    QList<QPair<QString, QString>> items;
};

// An attribute holding exactly the value: line ends and tabs as character references,
// which a parser keeps (written as they are, it would read them as blanks).
inline QString a(const char* name, const QString& value)
{
    // Escaping comes before the references are put in. The other way round the ampersand of
    // "&#10;" would itself be escaped to "&amp;#10;", and the parser would read five characters
    // instead of a line feed.
    QString escaped = value.toHtmlEscaped();
    escaped.replace(u'\n', QLatin1String("&#10;")).replace(u'\r', QLatin1String("&#13;")).replace(u'\t', QLatin1String("&#9;"));
    // Both texts go into one arg call, which fills the places in a single pass; a "%1" inside the
    // value stays as it is.
    return QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(name), escaped);
}

// Achievements and items stand after the school element, so a pupil without a school still has
// them.
inline QString pupilXml(const Pupil& p)
{
    // An empty value gives an attribute with an empty text, not a missing attribute.
    QString x = QStringLiteral("<UCZEN") + a("nazwisko", p.nazwisko) + a("nazwisko_rodowe", {}) + a("imie", p.imie)
        + a("imie2", p.imie2) + a("plec", p.plec) + a("data_ur", p.dataUr) + a("msc_ur", p.msc) + a("msc_ur_m", p.mscM)
        + a("woj_ur", p.woj) + a("kraj_ur", QStringLiteral("Polska")) + a("pesel", p.pesel) + a("id_osw", {})
        + a("ob_polskie", QStringLiteral("tak")) + a("ob_ue", QStringLiteral("tak")) + QStringLiteral(">");
    if (p.school) {
        x += QStringLiteral("<SZKOLA") + a("skrot", p.shortName) + a("typ", QStringLiteral("podstawowa"))
            + a("nazwa", p.schoolName) + a("numer", p.numer) + a("patron", p.patron) + a("regon", {}) + a("id_osw", {})
            + a("ktg_uczniow", QStringLiteral("dzieci/młodzież")) + a("uprawnienia", QStringLiteral("publiczna"))
            + QStringLiteral(">");
        if (p.address)
            x += QStringLiteral("<ADRES_S") + a("ktg", QStringLiteral("siedziby")) + a("miejscowosc", QStringLiteral("Wrocław"))
                + a("msc_m", QStringLiteral("Wrocławiu")) + a("ulica", {}) + a("nr_domu", {}) + a("nr_lok", {}) + a("kod", {})
                + a("poczta", {}) + a("gmina", {}) + a("powiat", {}) + a("woj", QStringLiteral("dolnośląskie"))
                + a("kraj", {}) + a("tel", {}) + a("e_mail", {}) + QStringLiteral("/>");
        if (p.place)
            x += QStringLiteral("<MIEJSCE") + a("poziom", p.poziom) + a("symbol", QStringLiteral("a")) + a("rok_szk_o", p.rok)
                + a("nr_dz", p.nrDz) + a("profil", {}) + a("nr_ku", p.nrKu) + a("status", QStringLiteral("uczeń"))
                + QStringLiteral("/>");
        if (p.sheet) {
            // The sheet takes year and level trimmed, while MIEJSCE above has them as given:
            // padding set by a test reaches one of the two elements.
            x += QStringLiteral("<ARKUSZ_OCEN") + a("rok_szk", p.rok.trimmed()) + a("data_rady", p.dataRady) + a("klasa", p.poziom.trimmed())
                + a("wskaznik_prom", QStringLiteral("+")) + a("indyw_tok", QStringLiteral("nie")) + QStringLiteral(">");
            // The list order is the file order. It counts when a subject name occurs twice, since
            // the import takes the first entry.
            for (const Grade& g : p.grades)
                x += QStringLiteral("<OCENA") + a("nazwa_zajec", g.subject) + a("ktg_zaj", g.category)
                    + a("obowiazkowe", g.mandatory) + a("sposob_klas", g.way) + a("wartosc", g.value)
                    + a("nazwa_oceny", g.gradeName) + a("indyw_prog", QStringLiteral("nie")) + QStringLiteral("/>");
            x += QStringLiteral("</ARKUSZ_OCEN>");
        }
        x += QStringLiteral("</SZKOLA>");
    }
    for (const QString& o : p.achievements)
        x += QStringLiteral("<OSIAGNIECIE") + a("data", QStringLiteral("2024-05-10")) + a("rodzaj", QStringLiteral("konkurs"))
            + a("opis", o) + QStringLiteral("/>");
    if (!p.items.isEmpty()) {
        x += QStringLiteral("<EXTENDEDPROPERTIES>");
        for (const auto& item : p.items)
            x += QStringLiteral("<ITEM") + a("key", item.first) + a("value", item.second) + QStringLiteral("/>");
        x += QStringLiteral("</EXTENDEDPROPERTIES>");
    }
    return x + QStringLiteral("</UCZEN>");
}

inline QByteArray souText(const QList<Pupil>& pupils)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DANE><ZRODLO_DANYCH ktg=\"Sekretariat\" "
                               "data=\"2024-06-21\" czas=\"12:00:00\" wersja_xsd=\"1.00\"/>");
    for (const Pupil& p : pupils)
        x += pupilXml(p);
    // The encoding has to agree with the one declared at the start of the text.
    return (x + QStringLiteral("</DANE>")).toUtf8();
}

// Fields of the certificate: personal data, class data, descriptive texts, grades.
inline fixtures::TemplateShape certificateShape(bool nominativePlace = false)
{
    fixtures::TemplateShape shape;
    // A nominative template has field 71 where the usual one has field 14, so a page holds one of
    // the two place fields, never both.
    shape.pages = {{10, 11, 12, 13, nominativePlace ? 71 : 14, 15, 17, 20, 23, 24, 25, 26, 28, 29, 30, 31, 90, 91, 92, 93,
                    95, 96, 100, 101, 102, 104}};
    // The order gives the grade columns of the tests: 0 conduct, 1 religion, 2 Polish, 3
    // mathematics. The same codes stand in the page list above, where the words of the grades
    // appear.
    shape.classes = {{QStringLiteral("100"), QStringLiteral("zachowanie")},
                     {QStringLiteral("101"), QStringLiteral("religia/etyka")},
                     {QStringLiteral("102"), QStringLiteral("język polski")},
                     {QStringLiteral("104"), QStringLiteral("matematyka")}};
    return shape;
}

class ImportTest : public fixtures::WindowTest {
protected:
    void SetUp() override
    {
        fixtures::WindowTest::SetUp();
        // The place lists belong to the application state, not to a window; without the reset,
        // names learned in one test would be known in the next.
        AppState().places = PlaceNameLists{};
    }

    // Can be called several times in a test; each call gives a window of its own with no pupils.
    TCrtvFORM* certificate(bool nominativePlace = false, bool newScales = true)
    {
        fixtures::TemplateShape shape = certificateShape(nominativePlace);
        QString xml = fixtures::templateXml(shape);
        // A template with one page instead of two is what selects the old grade scales. The
        // replacement relies on the exact spelling of the attribute in the template text.
        if (!newScales)
            xml.replace(QStringLiteral("numpages=\"2\""), QStringLiteral("numpages=\"1\""));
        TCrtvFORM* w = newWindow();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the window.
        EXPECT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t%1.szablon").arg(windows_.size()), xml.toUtf8()), false, {}));
        return w;
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString target = path(name);
        QFile f(target);
        // Opening for writing empties an existing file, so a name can be used again in a loop. The
        // file is closed when the method returns, and the import then finds all the bytes on disk.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return target;
    }

    QString sou(const QList<Pupil>& pupils, const QString& name = QStringLiteral("plik.sou"))
    {
        return writeFile(name, souText(pupils));
    }

    // Tests queue answers here in the order in which the questions come, and read the shown texts
    // back afterwards.
    testing_support::MessageRecorder messages_;
    // Handlers run in the order they were queued, one for each modal window.
    testing_support::ModalScript modals_;
};

} // namespace import_test
