#pragma once
// Small SOU texts and files for the exchange tests.
#include "SouDocument.h"
#include "exchange/DmrkXSD.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace sou_test {

inline QString fixturePath(const char* name)
{
    return QStringLiteral(TEST_FIXTURES "/fixtures/") + QString::fromUtf8(name);
}

inline QByteArray readFixture(const char* name)
{
    QFile f(fixturePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// A whole document around a text of pupils (UTF-8, no declared encoding).
inline QByteArray withPupils(const QByteArray& pupils)
{
    return "<DANE><ZRODLO_DANYCH ktg=\"t\" data=\"2024-06-21\" czas=\"\" wersja_xsd=\"1.00\"/>" + pupils + "</DANE>";
}

// A UCZEN start tag with every attribute, valid, with extra markup inside.
inline QByteArray pupil(const QByteArray& inner = QByteArray())
{
    return "<UCZEN nazwisko=\"N\" nazwisko_rodowe=\"\" imie=\"I\" imie2=\"\" plec=\"m\xC4\x99ska\" data_ur=\"2010-01-05\" "
           "msc_ur=\"\" msc_ur_m=\"\" woj_ur=\"\" kraj_ur=\"\" pesel=\"\" id_osw=\"\" ob_polskie=\"tak\" ob_ue=\"nie\">"
           + inner + "</UCZEN>";
}

// Names of the element children of an element, for comparing orders ("#comment" for a comment).
inline QStringList childNames(TXMLNode* node)
{
    QStringList names;
    for (const xml::XmlNode& c : node->DOMNode().children())
        names << c.nodeName();
    return names;
}

} // namespace sou_test
