#pragma once
// The first template the program ships, for the benchmarks that measure work on a real
// template. The including target defines CERTIVO_SHIPPED_DATA, the data folder the build
// packs.
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace bench_support {

inline QString shippedTemplate()
{
    const QDir folder(QStringLiteral(CERTIVO_SHIPPED_DATA "/Szablony"));
    const QStringList names = folder.entryList({QStringLiteral("*.szablon")}, QDir::Files, QDir::Name);
    return names.isEmpty() ? QString() : folder.filePath(names.first());
}

// Loads the first shipped template into the document; without one the benchmark is
// skipped, saying where the template was looked for.
inline bool loadShippedTemplate(CertificateDocument& document, benchmark::State& state)
{
    const QString path = shippedTemplate();
    if (path.isEmpty() || LoadTemplateFile(document, path) != TemplateOutcome::Ok) {
        state.SkipWithError("no shipped template in " CERTIVO_SHIPPED_DATA "/Szablony");
        return false;
    }
    return true;
}

} // namespace bench_support
