#pragma once
// Pupils for the benchmarks that fill a certificate document: names, birth data and
// descriptive values drawn from the caller's seeded generator, so that every run fills
// the same class.
#include "certificate/CertificateDocument.h"

#include <QLatin1Char>
#include <QString>
#include <cstddef>
#include <random>

namespace bench_support {

template <std::size_t N>
QString pickOne(std::mt19937& rng, const char* const (&list)[N])
{
    return QString::fromUtf8(list[rng() % N]);
}

// The personal data of the pupil at `index` (0-based), numbered index + 1 in the register.
inline PersonData randomPupil(int index, std::mt19937& rng)
{
    static const char* const first[] = {"Anna", "Jan", "Zofia", "Piotr", "Maja", "Kacper", "Łucja", "Mikołaj"};
    static const char* const last[] = {"Nowak", "Kowalska", "Wiśniewski", "Wójcik", "Kamińska", "Lewandowski"};
    static const char* const towns[] = {"Krakowie", "Łodzi", "Gdańsku", "Poznaniu", "Wrocławiu", "Zielonej Górze"};
    PersonData d;
    d.name = pickOne(rng, first) + QLatin1Char(' ') + pickOne(rng, last);
    d.sex = rng() % 2 ? QStringLiteral("K") : QStringLiteral("M");
    d.dayMonth = QStringLiteral("%1 marca").arg(1 + rng() % 28);
    d.year = QString::number(2010 + rng() % 3);
    d.birthPlace = pickOne(rng, towns);
    d.voivodeship = QStringLiteral("małopolskie");
    d.registerNumber = QString::number(index + 1);
    d.certificateNumber = QStringLiteral("%1/2024").arg(index + 1);
    d.pesel = QString::number(10000000000ull + rng() % 89999999999ull);
    d.entryDate = QStringLiteral("2024-06-20");
    d.user = QStringLiteral("Sekretariat");
    d.source = QStringLiteral("rodzice");
    return d;
}

// A grade in words in each of the pupil's fields of codes 100 to 131, and a remark (92).
inline void enterGradeWords(CertificateDocument& doc, int pupil, std::mt19937& rng)
{
    static const char* const words[] = {"bardzo dobry", "dobry", "dostateczny", "celujący", "dopuszczający"};
    for (int code = 100; code <= 131; ++code)
        doc.SetFieldValue(pupil, code, pickOne(rng, words));
    doc.SetFieldValue(pupil, 92, QStringLiteral("Udział w konkursie przedmiotowym z matematyki."));
}

} // namespace bench_support
