#include "certificate/CertificateFile.h"

#include "certificate/CertificateDocument.h"
#include "core/storage/DocumentContainer.h"
#include "platform/crypto/Crypt.h"

OpenResult LoadCertificateFile(CertificateDocument& document, const QString& path)
{
    OpenResult r;
    // Taken before the file is read: should another program write it meanwhile, the
    // stamp is of the older content, and a save asks rather than overwrites unseen.
    r.stamp = StampOfFile(path);
    // Read into a fresh DOM first: the window's document changes only when the file is good.
    xml::XmlDocument loaded;
    switch (DetectContainerKind(path)) {
    case ContainerPlain:
        if (!LoadDocumentFile(loaded, path, &r.refusal)) {
            r.outcome = LastUnpackTooLarge() ? OpenOutcome::TooLarge : OpenOutcome::Damaged;
            return r;
        }
        break;
    case ContainerProtected: {
        if (!crypto::CryptAvailable()) {
            r.outcome = OpenOutcome::CryptUnavailable;
            return r;
        }
        const ProtectedUnpackResult u = LoadProtectedDocumentFile(loaded, path, r.recoveryEmail, r.unlockCode, &r.refusal);
        if (u != ProtectedUnpacked) {
            r.outcome = u == ProtectedCancelled ? OpenOutcome::Cancelled
                        : u == ProtectedReported    ? OpenOutcome::Reported
                        : LastUnpackTooLarge()      ? OpenOutcome::TooLarge
                                                    : OpenOutcome::Damaged;
            return r;
        }
        r.isProtected = true;
        break;
    }
    default:
        r.outcome = OpenOutcome::NotAContainer;
        return r;
    }

    CertificateDocument probe;
    probe.dom() = std::move(loaded);
    r.version = probe.DetectVersion();
    if (r.version == 0) {
        r.outcome = OpenOutcome::InvalidContent;
        return r;
    }
    // The older versions differ only in attributes: their tree binds as the current one.
    if (!probe.Bind() || !probe.BindingProblem().isEmpty()) {
        r.outcome = OpenOutcome::InvalidContent;
        return r;
    }
    document.dom() = std::move(probe.dom());
    document.Bind();
    r.outcome = OpenOutcome::Opened;
    return r;
}

TemplateOutcome LoadTemplateFile(CertificateDocument& document, const QString& path, QString* refusal)
{
    CertificateDocument probe;
    if (!LoadDocumentFile(probe.dom(), path, refusal))
        return LastUnpackTooLarge() ? TemplateOutcome::TooLarge : TemplateOutcome::Unreadable;
    switch (probe.MakeFromTemplate()) {
    case CertificateDocument::TemplateResult::Invalid: return TemplateOutcome::Invalid;
    case CertificateDocument::TemplateResult::NoLayouts: return TemplateOutcome::NoLayouts;
    case CertificateDocument::TemplateResult::Ok: break;
    }
    document.dom() = std::move(probe.dom());
    document.Bind();
    return TemplateOutcome::Ok;
}

bool SaveCertificateFile(const CertificateDocument& document, const QString& path, bool isProtected,
                         const QByteArray& unlockCode, const QString& recoveryEmail)
{
    if (isProtected)
        return SaveProtectedDocumentFile(document.dom(), path, unlockCode, recoveryEmail);
    return SaveDocumentFile(document.dom(), path);
}
