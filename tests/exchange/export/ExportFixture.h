#pragma once
// What the export tests share: a certificate window made from a template with every
// field the export reads, pupils filled in through the window's own operations, the
// dialogs of the export answered by name, and an independent check of written files
// (libxml2 with the schema file, not the program's own validation).
#include "../../certificate/WindowFixture.h"

#include "certificate/GradeStrings.h"
#include "core/ProgramState.h"
#include "exchange/QN_EksportSou.h"
#include "exchange/QN_Walidacja.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>

namespace export_test {

// The fields of the test template, on one page.
inline QList<int> allFields()
{
    return {10, 12, 13, 14, 15, 17, 18, 20, 26, 28, 30, 31, 70, 90, 91, 92, 93, 95, 96};
}

struct Pupil {
    QString name = QStringLiteral("Anna Maria Nowak");
    QString sex = QStringLiteral("K");
    QString nr = QStringLiteral("1");
    QString dayMonth = QStringLiteral("5 marca");
    QString year = QStringLiteral("2010");
    QString place = QStringLiteral("e Wrocławiu");
    QString voivodeship = QStringLiteral("dolnośląskie");
    QString councilDayMonth = QStringLiteral("20 czerwca");
    QString councilYear = QStringLiteral("2024");
    QString grades; // one code per subject
};

// Validates bytes against the schema file with libxml2 alone; empty when valid.
inline QString independentSchemaCheck(const QByteArray& bytes)
{
    QString problem;
    // From memory: the program's parser settings refuse to load files by name.
    QFile xsd(QStringLiteral(PROJECT_SOURCE "/resources/exchange/sou.xsd"));
    const QByteArray xsdBytes = xsd.open(QIODevice::ReadOnly) ? xsd.readAll() : QByteArray();
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewMemParserCtxt(xsdBytes.constData(), int(xsdBytes.size()));
    xmlSchemaPtr schema = pc ? xmlSchemaParse(pc) : nullptr;
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "export.sou", nullptr, XML_PARSE_NONET);
    if (!schema)
        problem = QStringLiteral("schema not compiled");
    else if (!doc)
        problem = QStringLiteral("not well-formed");
    else {
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
        if (xmlSchemaValidateDoc(vc, doc) != 0)
            problem = QStringLiteral("schema-invalid");
        xmlSchemaFreeValidCtxt(vc);
    }
    if (doc)
        xmlFreeDoc(doc);
    if (schema)
        xmlSchemaFree(schema);
    if (pc)
        xmlSchemaFreeParserCtxt(pc);
    return problem;
}

// The values of one attribute over the nodes an XPath finds, read by libxml2 alone.
inline QStringList xpathValues(const QByteArray& file, const char* path)
{
    QStringList values;
    xmlDocPtr doc = xmlReadMemory(file.constData(), int(file.size()), "export.sou", nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("not well-formed")};
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), context);
    for (int i = 0; found && found->nodesetval && i < found->nodesetval->nodeNr; ++i) {
        xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
        values << QString::fromUtf8(reinterpret_cast<const char*>(text));
        xmlFree(text);
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return values;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportTest : public fixtures::WindowTest {
protected:
    using Handler = std::function<void(QDialog&)>;

    void SetUp() override
    {
        WindowTest::SetUp();
        AppState().places = PlaceNameLists{};
        AppState().places.nominative.items = {QStringLiteral("Wrocław")};
        AppState().places.locative.items = {QStringLiteral("Wrocławiu")};
        // Each dialog of the export answered by its name; tests replace single answers.
        handlers[QStringLiteral("WyodrebnianieFORM")] = [](QDialog& d) { click(d, "OkBB"); };
        handlers[QStringLiteral("MswnikiFORM")] = [](QDialog& d) {
            auto* grid = d.findChild<QTableWidget*>(QStringLiteral("NazwySG"));
            for (int r = 0; r < grid->rowCount(); ++r)
                grid->item(r, 1)->setText(QStringLiteral("F-") + grid->item(r, 0)->text());
            click(d, d.findChild<QPushButton*>(QStringLiteral("OkBB"))->isVisibleTo(&d) ? "OkBB" : "Ok2BB");
        };
        handlers[QStringLiteral("DaneSzkolyFORM")] = [this](QDialog& d) { fillSchool(d); click(d, "OkBB"); };
        handlers[QStringLiteral("DaneSzkolyWyborFORM")] = [](QDialog& d) {
            d.findChild<QComboBox*>(QStringLiteral("NazwaCB"))->setCurrentIndex(0);
            click(d, "OkBB");
        };
        handlers[QStringLiteral("DopasowanieOsobFORM")] = [](QDialog& d) { click(d, "OkBB"); };
        handlers[QStringLiteral("ListaOsiagniecFORM")] = [](QDialog& d) {
            click(d, "SpeedButton2");
            click(d, "OkBB");
        };
        handlers[QStringLiteral("OsiagniecieFORM")] = [](QDialog& d) {
            d.findChild<QComboBox*>(QStringLiteral("RodzajCB"))->setEditText(QStringLiteral("konkurs"));
            click(d, "OkBB");
        };
        handlers[QStringLiteral("UstawDateFORM")] = [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("DataE"))->setText(QStringLiteral("2024-06-21"));
            click(d, "OkBB");
        };
        handlers[QStringLiteral("BladFORM")] = [](QDialog& d) { d.accept(); };
        for (int i = 0; i < 200; ++i)
            modal.then([this](QDialog& d) {
                ran << d.objectName();
                if (d.objectName() == QLatin1String("BladFORM"))
                    details = d.findChild<QPlainTextEdit*>()->toPlainText();
                auto h = handlers.find(d.objectName());
                if (h != handlers.end() && *h)
                    (*h)(d);
            });
    }

    static void click(QDialog& d, const char* name)
    {
        QAbstractButton* b = d.findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }

    void fillSchool(QDialog& d)
    {
        d.findChild<QLineEdit*>(QStringLiteral("NazwaE"))->setText(QStringLiteral("Szkoła Podstawowa nr 1"));
        d.findChild<QLineEdit*>(QStringLiteral("SkrotE"))->setText(QStringLiteral("SP1"));
        d.findChild<QComboBox*>(QStringLiteral("TypCB"))->setEditText(QStringLiteral("podstawowa"));
        d.findChild<QComboBox*>(QStringLiteral("UprawnieniaCB"))->setEditText(QStringLiteral("publiczna"));
        d.findChild<QComboBox*>(QStringLiteral("KtgUczniowCB"))->setEditText(QStringLiteral("dzieci/młodzież"));
        d.findChild<QLineEdit*>(QStringLiteral("RokSzkOE"))->setText(schoolYear);
    }

    // A window of the template with the given fields and the subjects
    // conduct, religion, a language line, mathematics.
    TCrtvFORM* window(const QList<Pupil>& pupils, const QList<int>& fields = allFields())
    {
        fixtures::TemplateShape shape;
        shape.pages = {fields};
        shape.classes = {{QStringLiteral("100"), QStringLiteral("zachowanie")},
                         {QStringLiteral("101"), QStringLiteral("religia")},
                         {QStringLiteral("201"), QStringLiteral("język angielski")},
                         {QStringLiteral("0"), QStringLiteral("matematyka")}};
        QList<PersonData> data;
        for (const Pupil& p : pupils) {
            PersonData d = fixtures::person(p.name, p.nr, p.sex);
            d.dayMonth = p.dayMonth;
            d.year = p.year;
            data << d;
        }
        TCrtvFORM* w = windowWithPupils(shape, data);
        for (int i = 0; i < pupils.size() && i < w->Document().PupilCount(); ++i) {
            const Pupil& p = pupils.at(i);
            // The window stores what the dialog gave; these are written as they stand.
            w->Document().SetPersonValue(i, PersonNr, p.nr);
            w->Document().SetPersonValue(i, PersonSex, p.sex);
            w->SetFieldValue(i, 10, p.name);
            w->SetFieldValue(i, 12, p.dayMonth);
            w->SetFieldValue(i, 13, p.year);
            w->SetFieldValue(i, 14, p.place);
            w->SetFieldValue(i, 15, p.voivodeship);
            w->SetFieldValue(i, 30, p.councilDayMonth);
            w->SetFieldValue(i, 31, p.councilYear);
            w->SetFieldValue(i, 20, QStringLiteral("2023  2024"));
            for (int k = 0; k < p.grades.size() && k < w->Document().SubjectCount(); ++k)
                w->SetGradeChar(i, k, p.grades.at(k));
        }
        return w;
    }

    QString target(const QString& name = QStringLiteral("klasa.sou")) const { return path(name); }

    testing_support::MessageRecorder messages;
    testing_support::ModalScript modal;
    testing_support::FileDialogScript files;
    QMap<QString, Handler> handlers;
    QStringList ran;
    QString details;
    QString schoolYear = QStringLiteral("2023");
};

} // namespace export_test
