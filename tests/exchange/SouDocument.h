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

} // namespace sou_test
