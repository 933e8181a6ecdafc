/*
 * Fetches an installer's detached signature and verifies the downloaded file against it with the
 * configured public key. The steps run from cheap to costly: key, fetch, decoding, then hashing
 * the file. Each failure throws AppException, so a normal return is the only sign of success.
 */
#include "InstallerCheck.h"

#include "core/AppException.h"
#include "platform/Http.h"
#include "platform/Settings.h"
#include "UpdateSignature.h"

#include <QCoroFuture>
#include <QtConcurrent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace InstallerCheck {

QUrl signatureUrl(const QUrl& installerUrl)
{
    QUrl url = installerUrl;
    // Only the path grows, so a query stays behind it: "/a/setup.deb?x=1" becomes
    // "/a/setup.deb.sig?x=1".
    url.setPath(installerUrl.path() + u".sig"_s);
    return url;
}

QCoro::Task<> check(QString path, QUrl installerUrl)
{
    const std::optional<QByteArray> key = UpdateSignature::decodePublicKey(Settings::value(u"update_public_key"_s).toLatin1());
    if (!key)
        throw AppException(u"No update public key is set (update_public_key): the installer cannot be checked"_s);
    const QUrl address = signatureUrl(installerUrl);
    Http::Response response;
    try {
        Http::Options options;
        options.timeout = 30s;
        // A signature is tiny, so the request gets a short time limit and a 4096-byte cap.
        options.maxBytes = 4096;
        response = co_await Http::get(QNetworkRequest(address), options);
    } catch (const Http::Error& e) {
        throw AppException(u"The installer's signature cannot be fetched: "_s + e.message());
    }
    // Error statuses arrive as ordinary responses, not as Http::Error; without this test an error
    // page would be decoded as a signature.
    if (response.status != 200)
        throw AppException(u"The installer has no signature (HTTP %1 from %2)"_s.arg(response.status).arg(Http::redacted(address)));
    const std::optional<QByteArray> signature = UpdateSignature::decodeSignature(response.body);
    if (!signature)
        throw AppException(u"The installer's signature file does not hold a signature"_s);
    // The whole file is hashed: on a worker, so that the window keeps drawing.
    const QByteArray signatureBytes = *signature;
    const QByteArray keyBytes = *key;
    // The worker captures copies, so it does not depend on this coroutine's locals.
    QFuture<bool> verified = QtConcurrent::run([path, signatureBytes, keyBytes] {
        return UpdateSignature::verifyFile(path, signatureBytes, keyBytes);
    });
    const bool good = co_await verified;
    if (!good)
        throw AppException(u"The installer's signature does not match the file"_s);
}

} // namespace InstallerCheck
