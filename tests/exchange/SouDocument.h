#pragma once
// The start of a pupil exchange file built through the binding, shared by the exchange
// tests and benchmarks (no test framework here, so a benchmark can include it too).
#include "exchange/DmrkXSD.h"

#include <QString>

namespace sou_test {

// A file with no pupils yet: declared in code page 1250 and with its data source
// ("Świadectwa", 2024-06-21 12:00:00, schema version 1.00) as its first child.
inline IXMLDANE newSouDocument()
{
    IXMLDANE dane = NewDANE();
    dane->OwnerDocument().SetEncoding(QStringLiteral("Windows-1250"));
    IXMLZRODLO_DANYCH source = dane->Get_ZRODLO_DANYCH();
    source->Set_ktg(QStringLiteral("Świadectwa"));
    source->Set_data(QStringLiteral("2024-06-21"));
    source->Set_czas(QStringLiteral("12:00:00"));
    source->Set_wersja_xsd(QStringLiteral("1.00"));
    return dane;
}

// The grade sheet of the school year 2023/2024 with its council date, class 6, promoted,
// no individual course: the values every built file of the tests and benchmarks shares.
inline void fillGradeSheet(IXMLARKUSZ_OCEN sheet)
{
    sheet->Set_rok_szk(QStringLiteral("2023"));
    sheet->Set_data_rady(QStringLiteral("2024-06-20"));
    sheet->Set_klasa(QStringLiteral("6"));
    sheet->Set_wskaznik_prom(QStringLiteral("+"));
    sheet->Set_indyw_tok(QStringLiteral("nie"));
}

} // namespace sou_test
