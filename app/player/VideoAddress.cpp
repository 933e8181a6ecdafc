/*
 * Rewrites and classifies video addresses of a code-hosting site, its raw-file host and an
 * archive. fromSettings builds the Hosts value that callers pass to normalize and isCodeHosting;
 * nothing is remembered between calls. Functions that take text parse it strictly and, when that
 * fails, hand the text back or give false or nullopt. A rewrite splits the path into decoded
 * segments, picks the ones to keep and encodes them again under the raw-file host. Call
 * withCacheBuster after normalize, which empties the query of a raw-file address.
 */
#include "VideoAddress.h"

#include "platform/Settings.h"

#include <QStringList>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace VideoAddress {

namespace {

// Characters a path segment keeps as they are (RFC 3986 pchar besides the unreserved ones).
const QByteArray kSegmentKeeps = QByteArrayLiteral("!$&'()*+,;=:@");

// A setting that names a site: a full address, or a bare host name.
QUrl siteFromSetting(const QString& value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        return url;
    return QUrl(u"https://"_s + text, QUrl::StrictMode);
}

// An unset site has an empty host; without the first test it would match an address that has no
// host either. QUrl lowercases hosts, so case does not matter.
bool sameHost(const QUrl& url, const QUrl& site)
{
    return !site.host().isEmpty() && url.host() == site.host();
}

QStringList decodedSegments(const QUrl& url)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    if (path.isEmpty())
        return {};
    // Split before decoding, so that an encoded slash (%2F) stays inside its segment; rawAddress
    // encodes it again because kSegmentKeeps has no slash.
    QStringList segments = path.split(u'/');
    for (QString& s : segments)
        s = QUrl::fromPercentEncoding(s.toUtf8());
    return segments;
}

// https://<raw host>/<segments>, no query, no fragment; empty when it is not a valid address.
QString rawAddress(const QStringList& segments, const QUrl& rawFiles)
{
    QStringList encoded;
    encoded.reserve(segments.size());
    for (const QString& s : segments)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(s, kSegmentKeeps));
    const QString scheme = rawFiles.scheme().isEmpty() ? u"https"_s : rawFiles.scheme();
    const QString text = scheme + u"://"_s + rawFiles.authority(QUrl::FullyEncoded) + u'/' + encoded.join(u'/');
    return QUrl(text, QUrl::StrictMode).isValid() ? text : QString();
}

} // namespace

Hosts fromSettings()
{
    // The domain is lowercased because it is searched for, case-sensitively, in the lowercase host
    // QUrl gives.
    return {siteFromSetting(Settings::value(u"code_hosting_base"_s)),
            siteFromSetting(Settings::value(u"code_hosting_raw_host"_s)),
            Settings::value(u"video_archive_domain"_s).trimmed().toLower()};
}

QString normalize(const QString& address, const Hosts& hosts)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return address;
    if (sameHost(url, hosts.codeHosting) && !hosts.rawFiles.host().isEmpty()) {
        const QStringList segments = decodedSegments(url);
        // /u/r/blob/main/a.mp4 has five segments and its first "blob" at index 2, so it becomes
        // /u/r/main/a.mp4. A shorter path is left to the "raw" test.
        if (segments.size() >= 5 && segments.indexOf(u"blob"_s) == 2) {
            QStringList kept = segments.mid(0, 2);
            kept << segments.mid(3);
            const QString raw = rawAddress(kept, hosts.rawFiles);
            return raw.isEmpty() ? address : raw;
        }
        // The item only has to be present, whatever its value; rawAddress writes no query, so it
        // is gone from the result.
        if (QUrlQuery(url).hasQueryItem(u"raw"_s) && segments.size() >= 3) {
            const QString raw = rawAddress(segments, hosts.rawFiles);
            return raw.isEmpty() ? address : raw;
        }
        return address;
    }
    if (sameHost(url, hosts.rawFiles)) {
        QUrl bare = url;
        bare.setQuery(u""_s);  // present but empty: the text keeps a bare "?"
        return bare.isValid() ? bare.toString(QUrl::FullyEncoded) : address;
    }
    return address;
}

std::optional<QString> alternateArchiveVariant(const QString& address, const QString& archiveDomain)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || archiveDomain.isEmpty() || !url.host().contains(archiveDomain))
        return std::nullopt;
    QString path = url.path(QUrl::FullyEncoded);
    // The longer ending is tested first because it also ends in ".mp4": otherwise clip.ia.mp4
    // would become clip.ia.ia.mp4 instead of clip.mp4.
    if (path.endsWith(u".ia.mp4"_s))
        path = path.chopped(7) + u".mp4"_s;
    else if (path.endsWith(u".mp4"_s))
        path = path.chopped(4) + u".ia.mp4"_s;
    else
        return std::nullopt;
    QUrl variant = url;
    // The path is already percent-encoded; the default decoded mode would turn its "%20" into
    // "%2520".
    variant.setPath(path, QUrl::TolerantMode);
    if (!variant.isValid())
        return std::nullopt;
    return variant.toString(QUrl::FullyEncoded);
}

bool isCodeHosting(const QString& address, const Hosts& hosts)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (sameHost(url, hosts.codeHosting) || sameHost(url, hosts.rawFiles));
}

QString withCacheBuster(const QString& address, qint64 epochMs)
{
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return address;
    url.setQuery(u"_="_s + QString::number(epochMs));
    return url.toString(QUrl::FullyEncoded);
}

bool isPlayable(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s) && !url.host().isEmpty();
}

QString lastSegmentLabel(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return address;
    const QStringList segments = decodedSegments(url);
    // An address ending in "/" has an empty last segment, which would make a blank label.
    if (segments.isEmpty() || segments.last().isEmpty())
        return address;
    return segments.last();
}

} // namespace VideoAddress
