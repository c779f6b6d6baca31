#include "SouFixtures.h"
#include "exchange/DmrkXSD.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sou_test;

namespace {

// A bound document from a text (UTF-8).
IXMLDANE bind(const QByteArray& text)
{
    xml::XmlDocument dom;
    EXPECT_TRUE(dom.loadXml(text)) << dom.parseError().reason.toStdString();
    return BindDANE(std::move(dom));
}

QString markup(TXMLNode* node)
{
    return node->DOMNode().xml();
}

TEST(SouBinding, GettersCreateWhatIsMissingAndHasCreatesNothing)
{
    IXMLDANE dane = bind(withPupils(pupil("<EXTENDEDPROPERTIES><ITEM key=\"a\" value=\"b\"/></EXTENDEDPROPERTIES>")));
    ASSERT_TRUE(dane);
    IXMLUCZEN u = dane->Get_UCZEN()->Items(0);
    const QString before = markup(u);

    EXPECT_FALSE(u->Has_SZKOLA());
    EXPECT_EQ(markup(u), before) << "Has_ must not create the element";

    IXMLSZKOLA s = u->Get_SZKOLA();
    EXPECT_TRUE(u->Has_SZKOLA());
    EXPECT_EQ(childNames(u), QStringList({"EXTENDEDPROPERTIES", "SZKOLA"})) << "appended after all children";
    EXPECT_EQ(s->DOMNode().attributeCount(), 0);
    EXPECT_EQ(s->DOMNode().childCount(), 0);

    // A missing attribute reads empty and is then present, empty.
    u->DOMNode().removeAttribute(QStringLiteral("imie"));
    EXPECT_FALSE(u->HasAttribute("imie"));
    EXPECT_EQ(u->Get_imie(), QString());
    EXPECT_TRUE(u->HasAttribute("imie"));
    EXPECT_EQ(u->DOMNode().attribute(QStringLiteral("imie")), QString());
}

TEST(SouBinding, NewDocumentHoldsOnlyItsEmptyRoot)
{
    IXMLDANE dane = NewDANE();
    ASSERT_TRUE(dane);
    EXPECT_EQ(dane->NodeName(), QStringLiteral("DANE"));
    EXPECT_EQ(dane->ChildCount(), 0);
    EXPECT_FALSE(dane->Has_ZRODLO_DANYCH());
    EXPECT_EQ(dane->Get_UCZEN()->Count(), 0);
    EXPECT_EQ(dane->OwnerDocument().Encoding(), QString());
    EXPECT_EQ(QString::fromUtf8(dane->OwnerDocument().DOM().toBytes()).trimmed(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DANE/>"));
}

TEST(SouBinding, ValuesAreTextStoredAsGiven)
{
    IXMLDANE dane = NewDANE();
    IXMLT_MIEJSCE m = dane->Get_UCZEN()->Add()->Get_SZKOLA()->Get_MIEJSCE();
    struct Case {
        const char* name;
        QString value;
        QString stored;
    } cases[] = {
        {"non-numeric class level", QStringLiteral("szósta"), QStringLiteral("szósta")},
        {"markup characters", QStringLiteral("<a & \"b\">"), QStringLiteral("<a & \"b\">")},
        {"blanks kept", QStringLiteral("  6 "), QStringLiteral("  6 ")},
        {"line breaks and tab", QStringLiteral("a\r\nb\tc"), QStringLiteral("a\r\nb\tc")},
        {"unwritable controls dropped", QStringLiteral("a\x01" "b\x1F" "c"), QStringLiteral("abc")},
        {"outside the code page", QStringLiteral("Ж😀"), QStringLiteral("Ж😀")},
        {"non-characters dropped", QStringLiteral("a\uFFFE" "b\uFFFF" "c"), QStringLiteral("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->Set_poziom(c.value);
        EXPECT_EQ(m->Get_poziom(), c.stored);
    }
}

TEST(SouBinding, RepeatedCallsGiveTheSameNodeObject)
{
    IXMLDANE dane = bind(readFixture("valid.sou"));
    ASSERT_TRUE(dane);
    IXMLUCZEN first = dane->Get_UCZEN()->Items(0);
    EXPECT_EQ(dane->Get_UCZEN()->Items(0), first);
    EXPECT_EQ(first->Get_SZKOLA(), first->Get_SZKOLA());
    EXPECT_EQ(dane->ChildNode(1), first) << "child by position and item by position are one object";
    EXPECT_EQ(first->Get_SZKOLA()->ParentNode(), first);
    EXPECT_EQ(first->Get_SZKOLA()->Get_ARKUSZ_OCEN()->Get_OCENA()->Items(2)->Get_nazwa_zajec(),
              QStringLiteral("język angielski"));
    EXPECT_EQ(first->FindChild(QStringLiteral("OBWOD")), nullptr);
    EXPECT_EQ(first->Get_EXTENDEDPROPERTIES()->Get_ITEM()->Items(1)->Get_key(), QStringLiteral("ProjektEdukacyjnyRok"));
}

// Items counts only the children of the item's name; Insert counts every child.
TEST(SouBinding, ItemsAndInsertCountDifferentChildren)
{
    IXMLDANE dane = bind(withPupils(pupil(
        "<ADRES_U/><SZKOLA/><OSIAGNIECIE opis=\"1\"/><!--uwaga--><OSIAGNIECIE opis=\"2\"/><EXTENDEDPROPERTIES/>")));
    IXMLUCZEN u = dane->Get_UCZEN()->Items(0);
    IXMLOSIAGNIECIELista list = u->Get_OSIAGNIECIE();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(1)->Get_opis(), QStringLiteral("2"));

    IXMLOSIAGNIECIE inserted = list->Insert(1); // before SZKOLA, the second child
    inserted->Set_opis(QStringLiteral("0"));
    EXPECT_EQ(childNames(u), QStringList({"ADRES_U", "OSIAGNIECIE", "SZKOLA", "OSIAGNIECIE", "#comment",
                                          "OSIAGNIECIE", "EXTENDEDPROPERTIES"}));
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Items(0), inserted);
    EXPECT_EQ(list->Items(2)->Get_opis(), QStringLiteral("2"));

    IXMLOSIAGNIECIE added = list->Add();
    EXPECT_EQ(childNames(u).last(), QStringLiteral("OSIAGNIECIE")) << "after EXTENDEDPROPERTIES";
    EXPECT_EQ(list->Items(3), added);
    IXMLOSIAGNIECIE appended = list->Insert(100);
    EXPECT_EQ(list->Items(4), appended) << "past the end appends";

    list->Delete(0);
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Items(0)->Get_opis(), QStringLiteral("1"));
    EXPECT_EQ(list->Remove(added), 2);
    EXPECT_EQ(list->Remove(appended), 2);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_THROW(list->Items(2), std::out_of_range);
    EXPECT_THROW(list->Items(-1), std::out_of_range);

    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(childNames(u), QStringList({"ADRES_U", "SZKOLA", "#comment", "EXTENDEDPROPERTIES"}));
}

TEST(SouBinding, AddAppendsAfterEveryChildAndTheLimitIsLeftToTheSchema)
{
    IXMLDANE dane = bind(withPupils(pupil("<SZKOLA><ARKUSZ_OCEN><EXTENDEDPROPERTIES/></ARKUSZ_OCEN></SZKOLA>")));
    IXMLUCZEN u = dane->Get_UCZEN()->Items(0);
    IXMLARKUSZ_OCEN arkusz = u->Get_SZKOLA()->Get_ARKUSZ_OCEN();
    arkusz->Get_OCENA()->Add();
    EXPECT_EQ(childNames(arkusz), QStringList({"EXTENDEDPROPERTIES", "OCENA"}));

    for (int i = 0; i < 3; ++i)
        u->Get_ADRES_U()->Add();
    EXPECT_EQ(u->Get_ADRES_U()->Count(), 3);
}

// Structural edits through node operations are seen by the collections of the same element.
TEST(SouBinding, CollectionsFollowEditsMadeThroughTheNodes)
{
    IXMLDANE dane = NewDANE();
    IXMLUCZENLista pupils = dane->Get_UCZEN();
    for (int i = 0; i < 5; ++i)
        pupils->Add()->Set_imie(QString::number(i));
    ASSERT_EQ(pupils->Count(), 5);
    dane->RemoveChild(pupils->Items(1));
    EXPECT_EQ(pupils->Count(), 4);
    EXPECT_EQ(pupils->Items(1)->Get_imie(), QStringLiteral("2"));

    IXMLNode copy = dane->AppendChild(pupils->Items(0)->CloneNode(true));
    EXPECT_EQ(pupils->Count(), 5);
    EXPECT_EQ(pupils->Items(4), copy);
    EXPECT_EQ(pupils->Items(4)->Get_imie(), QStringLiteral("0"));
    EXPECT_NE(pupils->Items(4), pupils->Items(0));

    // A node moved from one element to another leaves the first element's list.
    IXMLOSIAGNIECIELista from = pupils->Items(0)->Get_OSIAGNIECIE();
    IXMLOSIAGNIECIELista to = pupils->Items(1)->Get_OSIAGNIECIE();
    from->Add()->Set_opis(QStringLiteral("przeniesione"));
    ASSERT_EQ(from->Count(), 1);
    ASSERT_EQ(to->Count(), 0);
    IXMLNode moved = pupils->Items(1)->AppendChild(from->Items(0)->DOMNode());
    EXPECT_EQ(from->Count(), 0);
    ASSERT_EQ(to->Count(), 1);
    EXPECT_EQ(to->Items(0), moved);
    EXPECT_EQ(to->Items(0)->Get_opis(), QStringLiteral("przeniesione"));

    // Get_ of a missing single child changes the child list of its own element only.
    dane->Get_ZRODLO_DANYCH();
    EXPECT_EQ(pupils->Count(), 5);
    EXPECT_EQ(dane->ChildNode(QStringLiteral("ZRODLO_DANYCH")), dane->Get_ZRODLO_DANYCH());
}

TEST(SouBinding, RootKeepsTheDocumentAlive)
{
    std::weak_ptr<TXMLDANE> watch;
    IXMLUCZEN pupil = nullptr;
    {
        IXMLDANE dane = NewDANE();
        watch = dane;
        pupil = dane->Get_UCZEN()->Add();
        IXMLDANE second = dane;
        dane.reset();
        pupil->Set_imie(QStringLiteral("Ola")); // still alive through the second reference
        EXPECT_EQ(second->Get_UCZEN()->Items(0)->Get_imie(), QStringLiteral("Ola"));
    }
    EXPECT_TRUE(watch.expired());
}

TEST(SouBinding, OnlyADaneRootBinds)
{
    xml::XmlDocument dom;
    ASSERT_TRUE(dom.loadXml(QByteArray("<DATA/>")));
    EXPECT_FALSE(BindDANE(std::move(dom)));
    xml::XmlDocument namespaced;
    ASSERT_TRUE(namespaced.loadXml(QByteArray("<DANE xmlns=\"urn:x\"/>")));
    EXPECT_FALSE(BindDANE(std::move(namespaced)));

    QString reason;
    EXPECT_FALSE(LoadDANE(fixturePath("brak.sou"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(LoadDANE(fixturePath("valid.sou")));
}

} // namespace
