#pragma once
#include <QCoroTask>
#include <QString>
#include <QUrl>

// The check a downloaded installer passes before it is started. On this platform: the
// detached signature at the installer's address with ".sig" after its path, verified against
// the public key of the setting update_public_key.
namespace InstallerCheck {

// The signature's address for an installer address.
QUrl signatureUrl(const QUrl& installerUrl);

// Completes when the file at `path` is the signed installer of `installerUrl`; otherwise
// throws AppException naming the reason (no key, no signature, a signature that fails).
QCoro::Task<> check(QString path, QUrl installerUrl);

} // namespace InstallerCheck
