#pragma once
// The checks of the machine made when the program starts: the desktop must offer
// 800 x 600 points at the screen's DPI, pages must load in the web engine, XML documents
// must be made, and scratch files written. A failed check ends the program.
#include <QSize>
#include <QString>
#include <memory>

// "Do pracy programu potrzebna jest rozdzielczość 800x600 punktów lub wyższa." when the
// desktop is narrower than 800 or lower than 600; empty otherwise.
QString DesktopSizeProblem(int width, int height);

// The message for a desktop too small at its DPI (width x 96 / dpi below 800, or
// height x 96 / dpi below 600, in whole numbers), naming the largest DPI that would do;
// empty otherwise. A DPI that is not positive counts as 96.
QString DpiProblem(int width, int height, int dpi);

inline const QString kWebEngineMissingText = QStringLiteral(
    "Do uruchomienia programu niezbędny jest moduł przeglądarki Qt WebEngine, który "
    "nie działa na tym komputerze!");
inline const QString kXmlMissingText = QStringLiteral(
    "Do uruchomienia programu niezbędna jest biblioteka XML (libxml2), której nie "
    "udało się użyć na tym komputerze!");
// The cryptographic services here are OpenSSL's, not system libraries, so the messages
// about them name what is really missing.
inline const QString kCryptoLibraryMissing = QStringLiteral(
    "Nie udało się załadować modułu szyfrowania biblioteki OpenSSL (dostawca \"legacy\").");
inline const QString kCryptoMissingText = kCryptoLibraryMissing + QStringLiteral("\nObsługa szyfrowania zostanie wyłączona.");
inline const QString kTempFilesText = QStringLiteral(
    "Program nie może utworzyć plików tymczasowych (niewłaściwa lokalizacja)!");

// What the checks ask of the machine; the program uses SystemEnvironmentProbe, tests
// give fixed answers.
class EnvironmentProbe {
public:
    virtual ~EnvironmentProbe() = default;
    // The desktop in the device-independent pixels the windows are laid out in.
    virtual QSize desktopSize() const = 0;
    // The screen's logical dots per inch.
    virtual int logicalDpi() const = 0;
    // Starts loading the check's page without waiting for it, so that the web engine
    // starts while something else is shown (the splash); webEngineLoadsPage() then waits
    // for that same page.
    virtual void startWebEngine() {}
    // Whether the web engine loads a small page within its time limit.
    virtual bool webEngineLoadsPage() = 0;
    // Whether an XML document can be made and filled.
    virtual bool xmlDocumentWorks() = 0;
    // Binds the cryptographic services and proves them (once for the process). Anything
    // but Available keeps password protection off; a failed self-test has already shown
    // its own message.
    enum class CryptoServices { Available, Missing, SelfTestFailed };
    virtual CryptoServices cryptoServicesWork() = 0;
};

class SystemEnvironmentProbe final : public EnvironmentProbe {
public:
    SystemEnvironmentProbe();
    ~SystemEnvironmentProbe() override;
    QSize desktopSize() const override;
    int logicalDpi() const override;
    void startWebEngine() override;
    bool webEngineLoadsPage() override;
    bool xmlDocumentWorks() override;
    CryptoServices cryptoServicesWork() override;

    static constexpr int PageTimeoutMs = 20000;

private:
    struct PageCheck;
    std::unique_ptr<PageCheck> page_;
};
