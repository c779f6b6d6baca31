// The document-level operations: the XML text goes between the document and the
// container in memory, never through a scratch file.
#include "core/QN_Czekaj.h"
#include "core/QN_Uzytkowe.h"
#include "core/storage/DocumentContainer.h"
#include "platform/files/WholeFile.h"
#include "platform/xml/XmlDocument.h"

#include <functional>
#include <future>
#include <system_error>
#include <utility>

namespace {

const QString kWriteFailed = QStringLiteral("Błąd zapisu pliku!");

// "Błąd zapisu pliku!" with the reason the system gave for the last write, when it gave one.
QString writeFailedText()
{
    return WithReason(kWriteFailed, files::writeFailureText(files::lastWriteFailure()));
}

// The document's text, or empty with the user told why it may not be written.
QByteArray textToWrite(const xml::XmlDocument& dom)
{
    QByteArray text = dom.toBytes();
    if (text.isEmpty()) {
        ShowError(kWriteFailed);
        return text;
    }
    if (text.size() > MaxDocumentTextBytes) {
        ShowError(kDocumentTooLarge);
        return QByteArray();
    }
    return text;
}

// A file is written only when the program can open it again: a text the parser refuses
// (a single value above its limit of a text) or the load refuses (more of something than
// the program's files hold) would be saved and then refused as damaged. `pack` packs
// the text on a thread of its own and waits, before writing anything, for the answer of
// the parser, which streams through the text here once the wait window is up: the
// window's first show and the check both take place while the text is packed. True when
// the file was written; otherwise the user has been told why.
template <class Pack>
bool writeIfItReopens(const QByteArray& text, Pack pack)
{
    bool asked = false; // whether the packing got as far as asking for the answer
    // The packing is declared before the promise, so that it is destroyed after it: a
    // promise given up without an answer releases the packing, which is then waited for.
    std::future<std::pair<bool, files::WriteFailure>> packing;
    std::promise<bool> answer;
    std::shared_future<bool> reopens = answer.get_future().share();
    const auto packAndWrite = [&pack, reopens](bool& asked) {
        files::setLastWriteFailure(files::WriteFailure::None);
        const bool written = pack([&] {
            asked = true;
            return reopens.get();
        });
        return std::pair<bool, files::WriteFailure>(written, files::lastWriteFailure());
    };
    try {
        packing = std::async(std::launch::async, packAndWrite, std::ref(asked));
    } catch (const std::system_error&) {
        // No thread to be had: the text is packed here once its answer is known.
    }
    ShowWait(QStringLiteral("Zapisywanie pliku ..."));
    bool loads = false;
    QString overLimit; // why, when the text holds more than any file of the program
    try {
        loads = xml::XmlDocument::wouldLoad(text, &overLimit);
    } catch (...) {
        // Not known to reopen: not written. The packing must have its answer either way.
    }
    answer.set_value(loads);
    const auto [written, why] = packing.valid() ? packing.get() : packAndWrite(asked);
    files::setLastWriteFailure(why);
    if (asked && !loads) {
        ShowError(overLimit.isEmpty() ? kValueTooLongToSave : WithReason(kWriteFailed, overLimit));
        return false;
    }
    if (!written) {
        ShowError(writeFailedText());
        return false;
    }
    return true;
}

// The text into the document, without any document type declaration it carries. When the
// load refuses the text, or the text cannot do without its declaration, *refusal (when
// given) says why.
bool loadText(xml::XmlDocument& dom, const QByteArray& text, QString* refusal)
{
    xml::XmlDocument loaded;
    if (!loaded.loadXml(text) || !loaded.dropDocumentType()) {
        if (refusal)
            *refusal = xml::reasonWithLine(loaded.parseError());
        return false;
    }
    dom = std::move(loaded);
    return true;
}

} // namespace

bool SaveDocumentFile(const xml::XmlDocument& dom, const QString& target)
{
    const QByteArray text = textToWrite(dom);
    if (text.isEmpty())
        return false;
    return writeIfItReopens(text, [&](const std::function<bool()>& mayWrite) {
        return PackContainer(text, target, mayWrite);
    });
}

bool SaveProtectedDocumentFile(const xml::XmlDocument& dom, const QString& target, const QByteArray& unlockCode,
                               const QString& recoveryEmail)
{
    const QString problem = RecoveryEmailProblem(recoveryEmail);
    if (!problem.isEmpty()) {
        ShowError(problem);
        return false;
    }
    const QByteArray text = textToWrite(dom);
    if (text.isEmpty())
        return false;
    return writeIfItReopens(text, [&](const std::function<bool()>& mayWrite) {
        return PackProtectedContainer(text, target, unlockCode, recoveryEmail, mayWrite);
    });
}

bool LoadDocumentFile(xml::XmlDocument& dom, const QString& source, QString* refusal)
{
    if (refusal)
        refusal->clear();
    QByteArray text;
    return UnpackContainer(source, text, refusal) && loadText(dom, text, refusal);
}

ProtectedUnpackResult LoadProtectedDocumentFile(xml::XmlDocument& dom, const QString& source, QString& recoveryEmail,
                                                QByteArray& unlockCode, QString* refusal)
{
    if (refusal)
        refusal->clear();
    QByteArray text, code;
    QString email;
    const ProtectedUnpackResult r = UnpackProtectedContainer(source, text, email, code, refusal);
    if (r != ProtectedUnpacked)
        return r;
    if (!loadText(dom, text, refusal))
        return ProtectedFailed;
    recoveryEmail = email;
    unlockCode = code;
    return ProtectedUnpacked;
}
