/*
 * Stores, reads and removes the files of one storage bucket over REST. Paths are checked first and
 * then encoded into an object address. Calls on behalf of the user go through send(), which adds
 * the ID token and repeats once with a new token after a 401; readUrl() goes without a user and
 * relies on the token in the address. Answers outside 2xx become FileError through refusalOf().
 */
#include "FirebaseFiles.h"

#include "cloud/local/LocalPaths.h"
#include "FirebaseRest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

FileError notFound(const QString& path)
{
    return FileError(u"object-not-found"_s, u"Object '"_s + path + u"' does not exist."_s);
}

FileError invalidPath(const QString& path)
{
    return FileError(u"invalid-argument"_s, u"Invalid file path: \""_s + path + u"\""_s);
}

FileError unavailable()
{
    return FileError(u"unavailable"_s, u"The file storage cannot be reached; try again later."_s);
}

void checkPath(const QString& path)
{
    if (!LocalPaths::segments(path))
        throw invalidPath(path);
}

// The refusal that an answer outside 2xx stands for.
FileError refusalOf(int status, const QString& path)
{
    if (status == 404)
        return notFound(path);
    // After send(), a 401 here means that a renewed token was refused too or that none could be
    // had.
    if (status == 401 || status == 403)
        return FileError(u"unauthorized"_s, u"User does not have permission to access '"_s + path + u"'."_s);
    if (status == 400)
        return invalidPath(path);
    if (status == 429 || status >= 500)
        return unavailable();
    return FileError(u"unknown"_s, u"The file storage answered with status %1 for '"_s.arg(status) + path + u"'."_s);
}

// Goes by the name alone, since the path is not a local file: "a/photo.png" gives image/png, and
// an unknown ending gives application/octet-stream.
QByteArray contentTypeOf(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QByteArrayLiteral("application/octet-stream") : type.name().toLatin1();
}

} // namespace

FirebaseFiles::FirebaseFiles(FirebaseEndpoints endpoints, CloudAuth* auth, qint64 maxReadBytes)
    : m_endpoints(std::move(endpoints)), m_auth(auth), m_maxReadBytes(maxReadBytes)
{
}

QUrl FirebaseFiles::objectsUrl() const
{
    return FirebaseRest::address(m_endpoints.storageBase,
                                 u"/v0/b/"_s + QString::fromLatin1(QUrl::toPercentEncoding(m_endpoints.storageBucket)) + u"/o"_s);
}

// The whole path becomes one segment with its slashes encoded: "images/a b.png" turns into
// "images%2Fa%20b.png".
QUrl FirebaseFiles::objectUrl(const QString& path) const
{
    return FirebaseRest::address(objectsUrl(), u"/"_s + QString::fromLatin1(QUrl::toPercentEncoding(path)));
}

QCoro::Task<Http::Response> FirebaseFiles::send(QByteArray method, QUrl url, QByteArray body, QByteArray contentType,
                                                Progress progress, qint64 maxBytes)
{
    if (!m_auth || !m_auth->currentUser())
        throw FileError(u"unauthorized"_s, u"No user is signed in."_s);
    // The authentication object may go away during a request, so it is checked again before the
    // token is renewed.
    QPointer<CloudAuth> auth = m_auth;
    bool renewed = false;
    QString token;
    try {
        token = co_await auth->idToken(false);
    } catch (const AuthError& e) {
        // A network failure is worth trying again, so it stays apart from the errors that mean no
        // valid sign-in.
        throw FileError(e.code() == u"network-request-failed"_s ? u"unavailable"_s : u"unauthorized"_s, e.message());
    }
    for (;;) {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Firebase " + token.toUtf8());
        if (!contentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        Http::Options options;
        options.maxBytes = maxBytes;
        options.timeout = std::chrono::minutes(5);
        if (progress)
            options.uploadProgress = [progress](qint64 sent, qint64 total) {
                // The last step, sent equal to total, is held back: uploadData() reports it once
                // the service has confirmed the file.
                if (sent < total)
                    progress(sent, total);
            };
        Http::Response response;
        try {
            response = co_await Http::send(method, request, body, options);
        } catch (const Http::Error& e) {
            if (e.kind() == Http::Error::Kind::TooLarge)
                throw FileError(u"unknown"_s, u"The file is larger than %1 bytes."_s.arg(maxBytes));
            throw unavailable();
        }
        // Only the first 401 leads to another round. Any other status, or a second 401, goes back
        // for the caller to judge.
        if (response.status != 401 || renewed || !auth || !auth->currentUser())
            co_return response;
        renewed = true;
        try {
            token = co_await auth->idToken(true);
        } catch (const AuthError&) {
            // Without a new token the first 401 stands, and the caller reports it as
            // "unauthorized".
            co_return response;
        }
    }
}

QCoro::Task<qint64> FirebaseFiles::upload(QString path, QString localFile, Progress progress)
{
    QFile source(localFile);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(u"invalid-argument"_s, u"Cannot read "_s + localFile + u": "_s + source.errorString());
    // Checked before readAll(), which takes the whole file into memory.
    if (source.size() > kMaxUploadBytes)
        throw FileError(u"invalid-argument"_s, u"The file "_s + localFile + u" is larger than %1 bytes."_s.arg(kMaxUploadBytes));
    const QByteArray data = source.readAll();
    // A short read would otherwise be uploaded as a complete file.
    if (data.size() != source.size())
        throw FileError(u"invalid-argument"_s, u"Cannot read "_s + localFile + u": "_s + source.errorString());
    co_return co_await uploadData(path, data, progress);
}

QCoro::Task<qint64> FirebaseFiles::uploadData(QString path, QByteArray data, Progress progress)
{
    checkPath(path);
    // Checked here as well, because data can arrive without passing through upload().
    if (data.size() > kMaxUploadBytes)
        throw FileError(u"invalid-argument"_s, u"The data for '"_s + path + u"' is larger than %1 bytes."_s.arg(kMaxUploadBytes));
    QUrl url = objectsUrl();
    // Every character outside the unreserved ones encoded, "+" and "/" included.
    url.setQuery(u"name="_s + QString::fromLatin1(QUrl::toPercentEncoding(path)), QUrl::StrictMode);
    // The 1 MiB limit is for the metadata in the answer, not for the data sent.
    const Http::Response response = co_await send("POST", url, data, contentTypeOf(path), progress, 1024 * 1024);
    if (!response.ok())
        throw refusalOf(response.status, path);
    const QJsonObject metadata = QJsonDocument::fromJson(response.body).object();
    const QJsonValue size = metadata.value(u"size"_s);
    // The size is expected as text, such as "2048". A missing name or a different length means
    // that the upload cannot be taken as done.
    if (metadata.value(u"name"_s).toString() != path || size.toString().toLongLong() != data.size())
        throw FileError(u"unknown"_s, u"The file storage did not confirm the upload of '"_s + path + u"'."_s);
    // Also gives empty data its one report, (0, 0), which send() holds back.
    if (progress)
        progress(data.size(), data.size());
    co_return data.size();
}

QCoro::Task<QUrl> FirebaseFiles::downloadUrl(QString path)
{
    checkPath(path);
    const Http::Response response = co_await send("GET", objectUrl(path), {}, {}, {}, 1024 * 1024);
    if (!response.ok())
        throw refusalOf(response.status, path);
    const QJsonObject metadata = QJsonDocument::fromJson(response.body).object();
    // Several tokens may come separated by commas: "t1,t2" gives "t1".
    const QString token = metadata.value(u"downloadTokens"_s).toString().section(u',', 0, 0).trimmed();
    if (token.isEmpty())
        throw FileError(u"unknown"_s, u"The file '"_s + path + u"' has no download address."_s);
    QUrl url = objectUrl(path);
    url.setQuery(u"alt=media&token="_s + QString::fromLatin1(QUrl::toPercentEncoding(token)), QUrl::StrictMode);
    co_return url;
}

QCoro::Task<QByteArray> FirebaseFiles::read(QString path)
{
    checkPath(path);
    QUrl url = objectUrl(path);
    // Asks for the contents; the plain object address, as used in downloadUrl(), answers with
    // metadata.
    url.setQuery(u"alt=media"_s);
    const Http::Response response = co_await send("GET", url, {}, {}, {}, m_maxReadBytes);
    if (!response.ok())
        throw refusalOf(response.status, path);
    co_return response.body;
}

QCoro::Task<> FirebaseFiles::remove(QString path)
{
    checkPath(path);
    const Http::Response response = co_await send("DELETE", objectUrl(path), {}, {}, {}, 1024 * 1024);
    if (!response.ok())
        throw refusalOf(response.status, path);
}

QCoro::Task<QByteArray> FirebaseFiles::readUrl(QUrl url)
{
    // Only this bucket's download addresses: the token in the address is the access right.
    const FileError foreign(u"invalid-argument"_s, u"Not a download address of this cloud"_s);
    // The closing slash is needed: without it, a path that merely begins with the same letters,
    // such as ".../other" for ".../o", would match.
    const QString prefix = objectsUrl().toString(QUrl::FullyEncoded) + u"/"_s;
    const QString given = url.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!given.startsWith(prefix) || !Http::isAllowed(url))
        throw foreign;
    // "images%2Fa.png" is decoded to "images/a.png". A bare slash in the encoded part means more
    // than one segment, which objectUrl() does not produce, so it is refused.
    const QString encoded = given.mid(prefix.size());
    const QString path = QUrl::fromPercentEncoding(encoded.toLatin1());
    if (encoded.contains(u'/') || !LocalPaths::segments(path) || QUrlQuery(url).queryItemValue(u"token"_s).isEmpty())
        throw foreign;
    QNetworkRequest request(url);
    Http::Options options;
    options.maxBytes = m_maxReadBytes;
    options.timeout = std::chrono::minutes(5);
    Http::Response response;
    try {
        // Sent without an Authorization header, so nobody has to be signed in and there is no
        // token to renew.
        response = co_await Http::get(request, options);
    } catch (const Http::Error& e) {
        if (e.kind() == Http::Error::Kind::TooLarge)
            throw FileError(u"unknown"_s, u"The file is larger than %1 bytes."_s.arg(m_maxReadBytes));
        throw unavailable();
    }
    if (!response.ok())
        throw refusalOf(response.status, path);
    co_return response.body;
}
