/*
 * Feeds small SOU documents to ReorderSouElements and checks that the children of UCZEN and of its
 * SZKOLA end up in the order the schema demands, with nothing created, lost or changed. The table
 * test parses text through bind and compares child names with orders written out by hand, so a new
 * schema order means editing the rows. The second test holds typed objects across the call, and
 * the third builds its document through getters and lets CheckSouBytes judge the serialized bytes
 * before and after the reorder.
 */
#include "SouFixtures.h"
#include "exchange/QN_Walidacja.h"

#include <gtest/gtest.h>

using namespace sou_test;

namespace {

// A parse failure is recorded but does not stop the function, because EXPECT is used in a helper
// that returns a value. The parsed document is moved into the binding, so the returned interface
// is what the caller works with from then on.
IXMLDANE bind(const QByteArray& text)
{
    xml::XmlDocument dom;
    EXPECT_TRUE(dom.loadXml(text)) << dom.parseError().reason.toStdString();
    return BindDANE(std::move(dom));
}

struct Row {
    const char* name;
    QByteArray pupilContent; // children of one UCZEN
    QStringList pupilOrder;  // names of its children afterwards
    // An empty list means that the school's children are not compared, not that the school must
    // have none.
    QStringList schoolOrder = {}; // names of the children of its SZKOLA afterwards, when it has one
};

const Row kRows[] = {
    {"EXTENDEDPROPERTIES, SZKOLA, OSIAGNIECIE",
     "<EXTENDEDPROPERTIES/><SZKOLA/><OSIAGNIECIE/>",
     {"SZKOLA", "OSIAGNIECIE", "EXTENDEDPROPERTIES"},
     {}},
    {"ADRES_U, OBWOD, EXTENDEDPROPERTIES, SZKOLA",
     "<ADRES_U/><OBWOD/><EXTENDEDPROPERTIES/><SZKOLA/>",
     {"ADRES_U", "SZKOLA", "OBWOD", "EXTENDEDPROPERTIES"},
     {}},
    {"two OSIAGNIECIE before an appended SZKOLA keep their order",
     "<OSIAGNIECIE opis=\"1\"/><OSIAGNIECIE opis=\"2\"/><SZKOLA/>",
     {"SZKOLA", "OSIAGNIECIE", "OSIAGNIECIE"},
     {}},
    {"SZKOLA's EXTENDEDPROPERTIES, ARKUSZ_OCEN, MIEJSCE",
     "<SZKOLA><EXTENDEDPROPERTIES/><ARKUSZ_OCEN/><MIEJSCE/></SZKOLA>",
     {"SZKOLA"},
     {"MIEJSCE", "ARKUSZ_OCEN", "EXTENDEDPROPERTIES"}},
    {"without SZKOLA none is made", "<OSIAGNIECIE/><ADRES_U/>", {"ADRES_U", "OSIAGNIECIE"}},
    {"no children", "", {}},
    {"one child", "<ORZECZENIE/>", {"ORZECZENIE"}},
    {"comments and processing instructions first, in their order",
     "<SZKOLA/><!--a--><ADRES_U/><?p x?><!--b-->",
     {"#comment", "p", "#comment", "ADRES_U", "SZKOLA"}},
    {"names compared without regard to case", "<szkola/><Adres_U/>", {"Adres_U", "szkola"}},
    {"two ADRES_U stay in their order around others",
     "<ORZECZENIE/><ADRES_U ktg=\"1\"/><SRODOWISKO/><ADRES_U ktg=\"2\"/>",
     {"ADRES_U", "ADRES_U", "SRODOWISKO", "ORZECZENIE"}},
    {"every kind reversed",
     "<EXTENDEDPROPERTIES/><ORZECZENIE/><OSIAGNIECIE/><EGZAMIN_ZEWN/><SZKOLA_DO/><OBWOD/><SZKOLA/><SRODOWISKO/>"
     "<ADRES_U/>",
     {"ADRES_U", "SRODOWISKO", "SZKOLA", "OBWOD", "SZKOLA_DO", "EGZAMIN_ZEWN", "OSIAGNIECIE", "ORZECZENIE",
      "EXTENDEDPROPERTIES"}},
    {"children of other elements are left as they stand",
     "<SZKOLA_DO><EXTENDEDPROPERTIES/><ADRES_DO/></SZKOLA_DO><ADRES_U/>",
     {"ADRES_U", "SZKOLA_DO"}},
};

TEST(SouReorder, ChildrenOfPupilsAndSchoolsTakeTheSchemaOrder)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // The pupil under test sits between two others, whose content must come through unchanged.
        IXMLDANE dane = bind(withPupils(pupil("<OSIAGNIECIE/><ADRES_U/>") + pupil(row.pupilContent) + pupil()));
        ASSERT_TRUE(dane);
        IXMLUCZEN u = dane->Get_UCZEN()->Items(1);
        // The text is taken before the reorder because the same node is changed in place. Moving
        // siblings only permutes their text, so an equal length afterwards shows that nothing was
        // added or dropped while the name lists check the order.
        const QString before = u->DOMNode().xml();
        ReorderSouElements(dane);

        ASSERT_EQ(dane->Get_UCZEN()->Items(1), u) << "the pupil object stays valid";
        EXPECT_EQ(childNames(u), row.pupilOrder);
        EXPECT_EQ(u->DOMNode().xml().size(), before.size()) << "nothing added or removed";
        if (!row.schoolOrder.isEmpty()) {
            EXPECT_EQ(childNames(u->Get_SZKOLA()), row.schoolOrder);
        }
        EXPECT_EQ(childNames(dane->Get_UCZEN()->Items(0)), QStringList({"ADRES_U", "OSIAGNIECIE"}));
        EXPECT_EQ(dane->Get_UCZEN()->Items(2)->ChildCount(), 0);
        // The lookup is case-sensitive, so the row with a lower-case szkola comes here too: the
        // reorder ranks that element as a school, yet Has_SZKOLA must not find it. Has_SZKOLA is
        // asked because Get_SZKOLA would create the element.
        if (!row.pupilOrder.contains(QStringLiteral("SZKOLA"))) {
            EXPECT_FALSE(u->Has_SZKOLA());
        }
    }
}

TEST(SouReorder, MovedChildrenKeepTheirContentAndObjects)
{
    IXMLDANE dane = bind(withPupils(pupil(
        "<OSIAGNIECIE data=\"2024-01-01\" rodzaj=\"r\" opis=\"pierwsze\"/>"
        "<SZKOLA skrot=\"S\"><ARKUSZ_OCEN rok_szk=\"2023\"><OCENA nazwa_zajec=\"m\"/></ARKUSZ_OCEN></SZKOLA>")));
    IXMLUCZEN u = dane->Get_UCZEN()->Items(0);
    // These objects are fetched before the reorder and compared with fresh lookups after it. A
    // reorder that rebuilt or cloned elements would give the right names but fail these
    // comparisons.
    IXMLSZKOLA school = u->Get_SZKOLA();
    IXMLOSIAGNIECIE achievement = u->Get_OSIAGNIECIE()->Items(0);
    ReorderSouElements(dane);
    EXPECT_EQ(childNames(u), QStringList({"SZKOLA", "OSIAGNIECIE"}));
    EXPECT_EQ(u->Get_SZKOLA(), school);
    EXPECT_EQ(school->Get_skrot(), QStringLiteral("S"));
    EXPECT_EQ(school->Get_ARKUSZ_OCEN()->Get_OCENA()->Items(0)->Get_nazwa_zajec(), QStringLiteral("m"));
    EXPECT_EQ(u->Get_OSIAGNIECIE()->Items(0), achievement);
    EXPECT_EQ(achievement->Get_opis(), QStringLiteral("pierwsze"));
}

// How the export builds a file: getters append in whatever order they are called; the
// reorder makes the result valid.
TEST(SouReorder, DocumentBuiltWithGettersValidatesAfterReorder)
{
    IXMLDANE dane = newSouDocument();
    IXMLUCZEN u = dane->Get_UCZEN()->Add();
    for (const char* name : {"nazwisko", "nazwisko_rodowe", "imie", "imie2", "msc_ur", "msc_ur_m", "woj_ur",
                             "kraj_ur", "pesel", "id_osw"})
        u->SetAttribute(name, QStringLiteral("x"));
    u->Set_plec(QStringLiteral("żeńska"));
    u->Set_data_ur(QStringLiteral("2010-02-28"));
    u->Set_ob_polskie(QStringLiteral("tak"));
    u->Set_ob_ue(QStringLiteral("tak"));

    // EXTENDEDPROPERTIES is created first although it belongs last, and OSIAGNIECIE is created
    // before SZKOLA, so the pupil's children start out of order.
    IXMLITEMTYPE item = u->Get_EXTENDEDPROPERTIES()->Get_ITEM()->Add();
    item->Set_key(QStringLiteral("ProjektEdukacyjnyNazwa"));
    item->Set_value(QStringLiteral("Las"));
    IXMLOSIAGNIECIE a = u->Get_OSIAGNIECIE()->Add();
    a->Set_data(QStringLiteral("2024-05-01"));
    a->Set_rodzaj(QString());
    a->Set_opis(QStringLiteral("konkurs"));
    IXMLSZKOLA s = u->Get_SZKOLA();
    for (const char* name : {"skrot", "nazwa", "numer", "patron", "regon", "id_osw"})
        s->SetAttribute(name, QString());
    s->Set_typ(QStringLiteral("podstawowa"));
    s->Set_ktg_uczniow(QStringLiteral("dzieci/młodzież"));
    s->Set_uprawnienia(QStringLiteral("publiczna"));
    // ARKUSZ_OCEN is created before MIEJSCE, which gives the school a wrong order of its own to
    // repair.
    IXMLARKUSZ_OCEN sheet = s->Get_ARKUSZ_OCEN();
    sou_test::fillGradeSheet(sheet);
    IXMLT_MIEJSCE place = s->Get_MIEJSCE();
    place->Set_poziom(QStringLiteral("6"));
    place->Set_symbol(QStringLiteral("a"));
    place->Set_rok_szk_o(QStringLiteral("2023"));
    place->Set_nr_dz(QStringLiteral("1"));
    place->Set_profil(QString());
    place->Set_nr_ku(QStringLiteral("1"));
    place->Set_status(QStringLiteral("uczeń"));

    // Only the reorder lies between the two checks, so the values set above must all be valid for
    // the second check to pass.
    EXPECT_FALSE(CheckSouBytes(SouFileBytes(dane)).valid) << "out of order before";
    ReorderSouElements(dane);
    const SouCheck check = CheckSouBytes(SouFileBytes(dane));
    EXPECT_TRUE(check.valid) << check.reason.toStdString();
}

} // namespace
