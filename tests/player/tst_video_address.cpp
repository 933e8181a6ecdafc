// The video player's address rules: raw-file rewriting, the archive's two names, cache
// busting, playable schemes and labels.
#include "player/VideoAddress.h"
#include "TestMain.h"

using namespace Qt::StringLiterals;

namespace {
// The site and the raw host are full addresses, as the scheme and port matter in rewriting. The
// archive is a bare domain, since it is just matched against hosts. Fixed values keep the tests
// independent of the environment.
const VideoAddress::Hosts kHosts{QUrl(u"https://github.com"_s), QUrl(u"https://raw.githubusercontent.com"_s),
                                 u"archive.org"_s};
}

// Most tests here are tables: a _data() slot lists addresses with the expected result, and the
// slot of the same name runs once per row. The functions under test take strings and hosts and
// return values, so the tests need no set-up and can run in any order.
class VideoAddressTest : public QObject {
    Q_OBJECT
private slots:
    // The rows pin down which rule wins. A page address with "blob" as third segment and at least
    // five segments loses "blob"; otherwise a "raw" parameter with at least three segments keeps
    // the path whole; the rest of the site's addresses stay as they are. Addresses already on the
    // raw host get an empty query.
    void normalize_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        const QString raw = u"https://raw.githubusercontent.com"_s;
        QTest::newRow("page: blob left out, query dropped")
            << u"https://github.com/owner/repo/blob/branch/dir/video.mp4?plain=1"_s
            << raw + u"/owner/repo/branch/dir/video.mp4"_s;
        QTest::newRow("page: fragment dropped")
            << u"https://github.com/owner/repo/blob/main/video.mp4#L3"_s << raw + u"/owner/repo/main/video.mp4"_s;
        QTest::newRow("page: encoded segments stay encoded")
            << u"https://github.com/o/r/blob/main/12%20POWER%20PLANT.mp4"_s << raw + u"/o/r/main/12%20POWER%20PLANT.mp4"_s;
        // Host names are compared without regard to case, and the result carries the raw host's
        // own spelling.
        QTest::newRow("page: host in capitals")
            << u"https://GitHub.com/o/r/blob/main/v.mp4"_s << raw + u"/o/r/main/v.mp4"_s;
        QTest::newRow("raw path without the raw parameter: unchanged")
            << u"https://github.com/owner/repo/raw/branch/video.mp4"_s
            << u"https://github.com/owner/repo/raw/branch/video.mp4"_s;
        // The same path as in the row above; the parameter alone makes the difference, and the
        // "raw" segment stays in the path.
        QTest::newRow("raw parameter: every segment kept")
            << u"https://github.com/owner/repo/raw/branch/video.mp4?raw=true"_s
            << raw + u"/owner/repo/raw/branch/video.mp4"_s;
        // The parameter counts by being there, with or without a value.
        QTest::newRow("raw parameter without value, three segments")
            << u"https://github.com/o/r/v.mp4?raw"_s << raw + u"/o/r/v.mp4"_s;
        QTest::newRow("raw parameter, two segments: unchanged")
            << u"https://github.com/o/v.mp4?raw=1"_s << u"https://github.com/o/v.mp4?raw=1"_s;
        // The four segments are o, r, blob and v.mp4, one too few for the page rule, so "blob" is
        // kept as an ordinary segment.
        QTest::newRow("blob third but four segments: the raw rule")
            << u"https://github.com/o/r/blob/v.mp4?raw=1"_s << raw + u"/o/r/blob/v.mp4"_s;
        QTest::newRow("blob not third: unchanged")
            << u"https://github.com/o/blob/r/main/v.mp4"_s << u"https://github.com/o/blob/r/main/v.mp4"_s;
        QTest::newRow("raw file: query emptied")
            << raw + u"/o/r/main/v.mp4?token=abc&x=1"_s << raw + u"/o/r/main/v.mp4?"_s;
        QTest::newRow("raw file: bare ? before the fragment")
            << raw + u"/o/r/main/v.mp4?token=abc#t=5"_s << raw + u"/o/r/main/v.mp4?#t=5"_s;
        // The bare "?" is added even where there was no query, so raw addresses come out in the
        // same form whether or not they had one.
        QTest::newRow("raw file without query") << raw + u"/o/r/main/v.mp4"_s << raw + u"/o/r/main/v.mp4?"_s;
        QTest::newRow("other host: unchanged")
            << u"https://cdn.example.org/a%20b.mp4?x=1#y"_s << u"https://cdn.example.org/a%20b.mp4?x=1#y"_s;
        // The bracket is never closed, so this doesn't parse as a URL. It must come back
        // untouched, not emptied.
        QTest::newRow("not an address: unchanged") << u"http://[::1/v.mp4"_s << u"http://[::1/v.mp4"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void normalize()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(VideoAddress::normalize(address, kHosts), expected);
    }

    void rawHostTakesItsSchemeAndPort()
    {
        // Two local servers that differ in host and port show that the result takes its whole
        // origin from the raw host: port 8081 goes in, 8082 comes out, with http kept.
        const VideoAddress::Hosts local{QUrl(u"http://localhost:8081"_s), QUrl(u"http://127.0.0.1:8082"_s), {}};
        QCOMPARE(VideoAddress::normalize(u"http://localhost:8081/o/r/blob/main/v.mp4"_s, local),
                 u"http://127.0.0.1:8082/o/r/main/v.mp4"_s);
        // Port 9 is neither server's port, yet the address counts as code hosting: the host name
        // alone decides.
        QVERIFY(VideoAddress::isCodeHosting(u"http://127.0.0.1:9/x.mp4"_s, local));
    }

    void hostsFromSettings()
    {
        // The three settings come in different forms: an address with a trailing slash, a host
        // without a scheme, and a domain with capitals. fromSettings() has to bring them into the
        // form the other functions expect.
        qputenv("SKYVANE_CODE_HOSTING_BASE", "https://code.example.org/");
        qputenv("SKYVANE_CODE_HOSTING_RAW_HOST", "raw.example.org");
        qputenv("SKYVANE_VIDEO_ARCHIVE_DOMAIN", "Videos.Example.org");
        const VideoAddress::Hosts hosts = VideoAddress::fromSettings();
        // The hosts have been read by now. Unsetting before the first comparison means that a
        // failing check can't leave the variables set for later tests.
        qunsetenv("SKYVANE_CODE_HOSTING_BASE");
        qunsetenv("SKYVANE_CODE_HOSTING_RAW_HOST");
        qunsetenv("SKYVANE_VIDEO_ARCHIVE_DOMAIN");
        // The raw host was given without a scheme, and the result has https.
        QCOMPARE(VideoAddress::normalize(u"https://code.example.org/o/r/blob/main/v.mp4"_s, hosts),
                 u"https://raw.example.org/o/r/main/v.mp4"_s);
        QCOMPARE(hosts.archiveDomain, u"videos.example.org"_s);
        // A site left unset matches no address, not even one without a host.
        QVERIFY(!VideoAddress::isCodeHosting(u"file:///o/r/blob/main/v.mp4"_s, VideoAddress::Hosts{}));
        QCOMPARE(VideoAddress::normalize(u"file:///o/r/blob/main/v.mp4"_s, VideoAddress::Hosts{}),
                 u"file:///o/r/blob/main/v.mp4"_s);
    }

    void archiveVariant_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("variant");  // empty: none
        QTest::newRow(".ia.mp4 to .mp4")
            << u"https://archive.org/download/da40/01%20INTRO.ia.mp4"_s << u"https://archive.org/download/da40/01%20INTRO.mp4"_s;
        QTest::newRow(".mp4 to .ia.mp4")
            << u"https://archive.org/download/da40/intro.mp4"_s << u"https://archive.org/download/da40/intro.ia.mp4"_s;
        // Sub-domains of the archive count as the archive, unlike those of the code-hosting site,
        // which must match exactly.
        QTest::newRow("item server, query and fragment kept")
            << u"https://ia800.us.archive.org/9/items/da40/v.mp4?x=1#t=2"_s
            << u"https://ia800.us.archive.org/9/items/da40/v.ia.mp4?x=1#t=2"_s;
        // The ending is compared with its case, so ".MP4" has no second name.
        QTest::newRow("capitals: none") << u"https://archive.org/download/da40/V.MP4"_s << QString();
        QTest::newRow("other kind: none") << u"https://archive.org/download/da40/v.webm"_s << QString();
        QTest::newRow("other host: none") << u"https://cdn.example.org/v.mp4"_s << QString();
        QTest::newRow("not an address: none") << u"https://[archive.org/v.mp4"_s << QString();
    }
    void archiveVariant()
    {
        QFETCH(QString, address);
        QFETCH(QString, variant);
        const std::optional<QString> found = VideoAddress::alternateArchiveVariant(address, u"archive.org"_s);
        QCOMPARE(found.value_or(QString()), variant);
        // Checked as well as the text, because a result that holds an empty string would pass the
        // comparison above while wrongly claiming that a variant exists.
        QCOMPARE(found.has_value(), !variant.isEmpty());
        // The two names lead to each other.
        if (found)
            QCOMPARE(VideoAddress::alternateArchiveVariant(*found, u"archive.org"_s).value_or(QString()), address);
    }

    void cacheBusterReplacesTheWholeQuery()
    {
        // Both old parameters go and the fragment stays behind the new query. The number is larger
        // than 32 bits can hold, so it must be passed and printed as a 64-bit value.
        QCOMPARE(VideoAddress::withCacheBuster(u"https://github.com/o/r/raw/main/v.mp4?a=1&b=2#f"_s, 1700000000123),
                 u"https://github.com/o/r/raw/main/v.mp4?_=1700000000123#f"_s);
        // normalize() leaves raw addresses ending in a bare "?". The new query has to fill it and
        // not add a second question mark.
        QCOMPARE(VideoAddress::withCacheBuster(u"https://raw.githubusercontent.com/o/v.mp4?"_s, 5),
                 u"https://raw.githubusercontent.com/o/v.mp4?_=5"_s);
    }

    void codeHostingHosts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("codeHosting");
        QTest::newRow("site") << u"https://github.com/o/r"_s << true;
        QTest::newRow("raw files") << u"https://raw.githubusercontent.com/o/r/v.mp4"_s << true;
        // The host must be equal to the site's, not just end in it.
        QTest::newRow("sub-domain") << u"https://gist.github.com/o/r"_s << false;
        QTest::newRow("archive") << u"https://archive.org/v.mp4"_s << false;
    }
    void codeHostingHosts()
    {
        QFETCH(QString, address);
        QFETCH(bool, codeHosting);
        QCOMPARE(VideoAddress::isCodeHosting(address, kHosts), codeHosting);
    }

    void playable_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("playable");
        QTest::newRow("https") << u"https://cdn.example.org/v.mp4"_s << true;
        QTest::newRow("http") << u"http://cdn.example.org/v.mp4"_s << true;
        // QUrl turns the scheme into lower case when parsing, so capitals make no difference.
        QTest::newRow("capital scheme") << u"HTTPS://cdn.example.org/v.mp4"_s << true;
        QTest::newRow("ftp") << u"ftp://cdn.example.org/v.mp4"_s << false;
        QTest::newRow("file") << u"file:///home/me/v.mp4"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        // The scheme is right but there is no server to ask, so the scheme alone isn't enough.
        QTest::newRow("no host") << u"https:///v.mp4"_s << false;
        QTest::newRow("relative") << u"v.mp4"_s << false;
    }
    void playable()
    {
        QFETCH(QString, address);
        QFETCH(bool, playable);
        // Strict mode keeps QUrl from repairing a malformed address, so isPlayable() judges the
        // text as it was given.
        QCOMPARE(VideoAddress::isPlayable(QUrl(address, QUrl::StrictMode)), playable);
    }

    void label_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("label");
        // The label is meant for reading, so %20 becomes a space, while the file ending stays.
        QTest::newRow("decoded file name")
            << u"https://archive.org/download/da40/12%20POWER%20PLANT%20GENERAL%20INFORMATION.mp4"_s
            << u"12 POWER PLANT GENERAL INFORMATION.mp4"_s;
        QTest::newRow("query left out") << u"https://cdn.example.org/a/b.mp4?x=1"_s << u"b.mp4"_s;
        QTest::newRow("no path") << u"https://cdn.example.org"_s << u"https://cdn.example.org"_s;
        // The last segment is empty here, as it is without a path, so the whole address serves as
        // the label instead of an empty text.
        QTest::newRow("trailing slash") << u"https://cdn.example.org/a/"_s << u"https://cdn.example.org/a/"_s;
        QTest::newRow("not an address") << u"http://[x/v.mp4"_s << u"http://[x/v.mp4"_s;
    }
    void label()
    {
        QFETCH(QString, address);
        QFETCH(QString, label);
        QCOMPARE(VideoAddress::lastSegmentLabel(address), label);
    }
};

SKYVANE_TEST_MAIN(VideoAddressTest)
#include "tst_video_address.moc"
