#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// Address rules of the video player: rewriting code-hosting addresses to their raw files,
// the archive's two names of one video, cache busting and the labels of addresses.
namespace VideoAddress {

struct Hosts {
    QUrl codeHosting;     // the code-hosting site (only its host is compared)
    QUrl rawFiles;        // its raw-file host; rewritten addresses take its scheme, host and port
    QString archiveDomain;
};

// From the settings code_hosting_base, code_hosting_raw_host and video_archive_domain.
Hosts fromSettings();

// A page or "?raw" address of the code-hosting site becomes the raw file's address; a
// raw-file address loses its query. Anything else, or anything that cannot be parsed, is
// returned unchanged.
QString normalize(const QString& address, const Hosts& hosts);

// The other name of an archive video: ".ia.mp4" <-> ".mp4" at the end of the path.
std::optional<QString> alternateArchiveVariant(const QString& address, const QString& archiveDomain);

// True when the address is on the code-hosting site or its raw-file host.
bool isCodeHosting(const QString& address, const Hosts& hosts);

// The address with its whole query replaced by "_=<epochMs>".
QString withCacheBuster(const QString& address, qint64 epochMs);

// Only web addresses with a host are played.
bool isPlayable(const QUrl& url);

// The last path segment, percent-decoded; the whole address when there is none.
QString lastSegmentLabel(const QString& address);

} // namespace VideoAddress
