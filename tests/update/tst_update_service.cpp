// The mandatory-update check: release numbers, the manifest's keys, the decision, and the
// check against a loopback manifest leading to the update page.
#include "AwaitTask.h"
#include "core/AppException.h"
#include "HttpFixtureServer.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "StdoutCapture.h"
#include "TestMain.h"
#include "update/UpdateRequiredPageState.h"
#include "update/UpdateService.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;
using namespace UpdateService;
using Outcome = Decision::Outcome;

// Exercises the mandatory-update check in layers: parsing and ordering of release numbers,
// decoding of the manifest and the decision are called directly, then the whole check runs with a
// fixture server, a navigator and a captured console. QtTest runs a function once for each row
// that its namesake ending in _data adds, and QFETCH reads the columns by name. The end-to-end
// tests set SKYVANE_UPDATE_MANIFEST_HOST before the check starts, then judge it by its console
// lines and by the navigator's depth.
Q_DECLARE_METATYPE(UpdateService::Version)
Q_DECLARE_METATYPE(UpdateService::Decision::Outcome)

class UpdateServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir work;

    // The check's console lines against the expected ones.
    static void compareLog(StdoutCapture& console, const QStringList& expected)
    {
        // Keeps the lines that carry the tag, so other output, or the untagged rest of a message
        // that spans several lines, does not count.
        const QStringList lines = console.text().split(u'\n', Qt::SkipEmptyParts).filter(u"[UpdateService]"_s);
        // Compared first because a failed QCOMPARE leaves this helper, which keeps expected.at(i)
        // below within its bounds.
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A trailing star stands for text that is not fixed: "[UpdateService] Stack: *"
            // accepts a line that starts with "[UpdateService] Stack: ".
            if (expected.at(i).endsWith(u'*'))
                QVERIFY2(lines.at(i).startsWith(expected.at(i).chopped(1)), qPrintable(lines.at(i)));
            else
                QCOMPARE(lines.at(i), expected.at(i));
        }
    }

private slots:
    // Each row gives the text, an optional build that overrides the one in the text, and the
    // canonical form that toString() must return.
    void parsesReleaseNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("given");  // -1: none
        QTest::addColumn<QString>("parsed");
        QTest::newRow("major only") << "7" << -1 << "7.0.0+0";
        QTest::newRow("major.minor") << "7.1" << -1 << "7.1.0+0";
        QTest::newRow("extra part") << "7.1.2.9+3" << -1 << "7.1.2+3";
        // A part that is no number counts as 0 and keeps its place: the 1 after the x stays the
        // third part.
        QTest::newRow("unreadable part") << "7.x.1" << -1 << "7.0.1+0";
        // Spaces around each part are ignored and a minus sign is accepted, so -1 comes through as
        // a negative middle part and does not fall back to 0.
        QTest::newRow("spaces and signs") << " 7 . -1 . 2 + 4 " << -1 << "7.-1.2+4";
        QTest::newRow("unreadable build") << "7.0.0+beta" << -1 << "7.0.0+0";
        // A build passed separately replaces the one after the +, here 15 over 3.
        QTest::newRow("override wins") << "7.0.0+3" << 15 << "7.0.0+15";
        QTest::newRow("empty") << "" << -1 << "0.0.0+0";
    }
    void parsesReleaseNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, given);
        QFETCH(QString, parsed);
        // QFETCH needs a plain int, so a negative number in the table stands for no override. A
        // negative override can therefore not be expressed as a row.
        const std::optional<qint64> build = given < 0 ? std::nullopt : std::optional<qint64>(given);
        QCOMPARE(_parseVersion(text, build).toString(), parsed);
    }

    void ordersReleaseNumbers()
    {
        // With equal cores the build decides, 14 against 15.
        QVERIFY(_parseVersion(u"7.0.0+14"_s) < _parseVersion(u"7.0.0+15"_s));
        // The core is compared before the build: 6.9.9 stays below 7.0.0 although its build 99 is
        // far above 0.
        QVERIFY(_parseVersion(u"6.9.9+99"_s) < _parseVersion(u"7.0.0+0"_s));
        // Parts compare as numbers. As text "7.10" would sort before "7.9", because 1 comes before
        // 9.
        QVERIFY(_parseVersion(u"7.10.0"_s) > _parseVersion(u"7.9.9+99"_s));
        // A part left out equals 0, so 7.0+14 and 7.0.0+14 are the same release.
        QVERIFY(_parseVersion(u"7.0.0+14"_s) == _parseVersion(u"7.0+14"_s));
    }

    // The rows with an empty latest expect an exception. Their remaining columns are filled just
    // to complete the row, since the test returns before comparing them.
    void readsTheManifest_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("latest");  // empty: the manifest is refused
        QTest::addColumn<qint64>("build");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("installer");
        QTest::addColumn<QString>("minimum");  // "n/a" for none
        // The raw string hands the \/ escapes to the JSON parser, which turns them into plain
        // slashes. The row also expects the spaces around the version to go and a minimum written
        // as text to be read as 12.
        QTest::newRow("all keys") << QByteArray(R"({"latest_version":" 7.1.0 ","latest_build":15,"mandatory":true,)"
                                                R"("installer_url":"https:\/\/x/a","notes":"n","min_supported_build":"12"})")
                                  << "7.1.0" << 15LL << true << "https://x/a" << "12";
        QTest::newRow("build as text") << QByteArray(R"({"latest_version":"7.1.0","latest_build":"15"})") << "7.1.0" << 15LL << false << "" << "n/a";
        // latest_build written as 15.0 is not taken as a build, so the 9 after the + of the
        // version is used. A value of 15 here would mean the fraction had been accepted.
        QTest::newRow("build as fraction: the + of the version") << QByteArray(R"({"latest_version":"7.1.0+9","latest_build":15.0})")
                                                                 << "7.1.0+9" << 9LL << false << "" << "n/a";
        QTest::newRow("build missing, none after +") << QByteArray(R"({"latest_version":"7.1.0"})") << "7.1.0" << 0LL << false << "" << "n/a";
        // A null build counts like a missing one and falls back to the + of the version, which
        // gives 4.
        QTest::newRow("build null") << QByteArray(R"({"latest_version":"7.1.0+4","latest_build":null})") << "7.1.0+4" << 4LL << false << "" << "n/a";
        QTest::newRow("build as boolean") << QByteArray(R"({"latest_version":"7.1.0+4","latest_build":true})") << "7.1.0+4" << 4LL << false << "" << "n/a";
        // Null for mandatory reads as false, unlike the text "true" further down, which refuses
        // the whole manifest.
        QTest::newRow("mandatory null") << QByteArray(R"({"latest_version":"7","mandatory":null})") << "7" << 0LL << false << "" << "n/a";
        // An unusable minimum is dropped without refusing the manifest: 12.5 is neither rounded
        // nor cut to 12.
        QTest::newRow("minimum as fraction") << QByteArray(R"({"latest_version":"7","min_supported_build":12.5})") << "7" << 0LL << false << "" << "n/a";
        // The expected address is the one under linux_installer_url, so this row holds for a Linux
        // build. The spaces around that address are trimmed.
        QTest::newRow("this platform's address wins")
            << QByteArray(R"({"latest_version":"7","installer_url":"https:\/\/x/a","linux_installer_url":"  https:\/\/x/b  ","windows_installer_url":"https:\/\/x/c"})")
            << "7" << 0LL << false << "https://x/b" << "n/a";
        // An address of nothing but spaces counts as absent and installer_url takes over. That
        // general address is passed on as written, so its leading space remains in the expected
        // value.
        QTest::newRow("this platform's address of spaces")
            << QByteArray(R"({"latest_version":"7","installer_url":" https:\/\/x/a","linux_installer_url":"   "})")
            << "7" << 0LL << false << " https://x/a" << "n/a";
        // A text is not accepted as a boolean. Together with the null row above this fixes the
        // rule: absent or null means false, another type refuses the manifest.
        QTest::newRow("mandatory as text") << QByteArray(R"({"latest_version":"7","mandatory":"true"})") << "" << 0LL << false << "" << "";
        QTest::newRow("version missing") << QByteArray(R"({"mandatory":true})") << "" << 0LL << false << "" << "";
        QTest::newRow("version a number") << QByteArray(R"({"latest_version":7})") << "" << 0LL << false << "" << "";
        QTest::newRow("notes a list") << QByteArray(R"({"latest_version":"7","notes":["a"]})") << "" << 0LL << false << "" << "";
        // What another platform's address holds never spoils this platform's decision.
        QTest::newRow("other platforms' addresses odd")
            << QByteArray(R"({"latest_version":"7","mandatory":true,"installer_url":"https:\/\/x/a","mac_installer_url":1,)"
                          R"("windows_installer_url":{"u":"https:\/\/x/w"}})")
            << "7" << 0LL << true << "https://x/a" << "n/a";
        // The counterpart of the row above: a wrong type under this platform's own key does refuse
        // the manifest, even though the version is usable.
        QTest::newRow("this platform's address a number") << QByteArray(R"({"latest_version":"7","linux_installer_url":1})") << "" << 0LL << false << "" << "";
        QTest::newRow("not an object") << QByteArray(R"(["latest_version"])") << "" << 0LL << false << "" << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << "" << 0LL << false << "" << "";
    }
    void readsTheManifest()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, latest);
        QFETCH(qint64, build);
        QFETCH(bool, mandatory);
        QFETCH(QString, installer);
        QFETCH(QString, minimum);
        // An empty latest marks a refusal, so the table has no way to describe an accepted
        // manifest with an empty version.
        if (latest.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(AppException, Manifest::parse(body));
            return;
        }
        const Manifest manifest = Manifest::parse(body);
        QCOMPARE(manifest.latestVersion, latest);
        QCOMPARE(manifest.latestBuild, build);
        QCOMPARE(manifest.mandatory, mandatory);
        QCOMPARE(manifest.installerUrl, installer);
        // Flattens the optional to text so that a missing minimum, "n/a", cannot be confused with
        // a minimum of 0.
        QCOMPARE(manifest.minSupportedBuild ? QString::number(*manifest.minSupportedBuild) : u"n/a"_s, minimum);
    }

    // The running core is fixed at 7.0.0; the rows vary its build and the manifest. The build is a
    // text because it can be empty or unreadable.
    void decides_data()
    {
        QTest::addColumn<QString>("build");  // of the running 7.0.0
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<qint64>("latestBuild");
        QTest::addColumn<int>("minimum");  // -1: none
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("same build") << "14" << true << "7.0.0" << 14LL << -1 << Outcome::UpToDate;
        QTest::newRow("newer build") << "14" << true << "7.0.0" << 15LL << -1 << Outcome::Required;
        // The remote build 99 does not help an older core: 6.9.9 is below 7.0.0 before builds are
        // looked at.
        QTest::newRow("older core") << "14" << true << "6.9.9" << 99LL << -1 << Outcome::UpToDate;
        // The latest release equals the running one, so the minimum alone forces the update: 14 is
        // below 20.
        QTest::newRow("minimum above") << "14" << true << "7.0.0" << 14LL << 20 << Outcome::Required;
        // The minimum itself is enough, 14 against 14, so the comparison is strict.
        QTest::newRow("minimum met") << "14" << true << "7.0.0" << 14LL << 14 << Outcome::UpToDate;
        // The mandatory flag outranks the rest: both the newer core 8.0.0 and the minimum of 20
        // would otherwise ask for an update.
        QTest::newRow("not mandatory, newer") << "14" << false << "8.0.0" << 1LL << 20 << Outcome::NotMandatory;
        // Without a known build just the cores are compared. 7.0.0 equals 7.0.0, so the remote
        // build 15 forces nothing.
        QTest::newRow("unknown build, same core") << "" << true << "7.0.0" << 15LL << -1 << Outcome::UpToDate;
        // A build of 0 counts as unknown, otherwise 0 against 15 would require the update.
        QTest::newRow("build 0, same core") << "0" << true << "7.0.0" << 15LL << -1 << Outcome::UpToDate;
        QTest::newRow("unknown build, newer core") << "" << true << "7.0.1" << 0LL << -1 << Outcome::Required;
        // The text "x" is no number, so the build is unknown and cannot be held against the
        // minimum of 20.
        QTest::newRow("unknown build ignores the minimum") << "x" << true << "7.0.0" << 15LL << 20 << Outcome::UpToDate;
    }
    void decides()
    {
        QFETCH(QString, build);
        QFETCH(bool, mandatory);
        QFETCH(QString, latest);
        QFETCH(qint64, latestBuild);
        QFETCH(int, minimum);
        QFETCH(Outcome, outcome);
        Manifest manifest;
        manifest.latestVersion = latest;
        manifest.latestBuild = latestBuild;
        manifest.mandatory = mandatory;
        // For -1 the member is left untouched, which is how the manifest says that it sets no
        // minimum.
        if (minimum >= 0)
            manifest.minSupportedBuild = minimum;
        const Decision decision = decide({u"7.0.0"_s, build}, manifest);
        QCOMPARE(decision.outcome, outcome);
        // The latest release is checked just for a required update. It must combine the manifest's
        // text with its separate build: "7.0.0" and 15 give 7.0.0+15.
        if (outcome == Outcome::Required)
            QCOMPARE(decision.latest.toString(), _parseVersion(latest, latestBuild).toString());
    }

    // The running program is 7.0.0+14, as the build says. The console lines are compared in
    // full; one ending in "*" only by what comes before it.
    void checkAgainstTheManifest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("page");
        QTest::addColumn<QStringList>("log");
        // The first two lines are the same in each row, since the check writes them before it
        // knows the manifest's answer.
        const QString start = u"[UpdateService] Starting mandatory update check…"_s;
        const QString current = u"[UpdateService] Current app version: 7.0.0 (+14, knownBuild=true)"_s;
        QTest::newRow("mandatory and newer") << 200 << QByteArray(R"({"latest_version":"7.1.0","latest_build":15,"mandatory":true,)"
                                                               R"("notes":"- a\n- b","installer_url":"https:\/\/example.com/setup"})") << true
                                             << QStringList{start, current,
                                                            u"[UpdateService] Remote latest: 7.1.0 (+15), mandatory: true, minSupportedBuild=n/a"_s,
                                                            u"[UpdateService] Update required. Navigating to UpdateRequiredPage…"_s};
        // latest_build is absent and the version has no +, hence the (+0). The minimum of 99 is
        // logged but does not force anything, as the manifest is not mandatory.
        QTest::newRow("not mandatory") << 200 << QByteArray(R"({"latest_version":"9.0.0","min_supported_build":99})") << false
                                       << QStringList{start, current,
                                                      u"[UpdateService] Remote latest: 9.0.0 (+0), mandatory: false, minSupportedBuild=99"_s,
                                                      u"[UpdateService] Not mandatory, skipping."_s};
        // The log shows the version text as received, followed by the build in parentheses. With
        // the build taken from the + it therefore appears twice, as 7.0.0+14 (+14).
        QTest::newRow("mandatory but current") << 200 << QByteArray(R"({"latest_version":"7.0.0+14","mandatory":true})") << false
                                               << QStringList{start, current,
                                                              u"[UpdateService] Remote latest: 7.0.0+14 (+14), mandatory: true, minSupportedBuild=n/a"_s,
                                                              u"[UpdateService] App is up to date (>= latest). current=7.0.0+14 latest=7.0.0+14"_s};
        // Release and build match the running program, so the page must come from the minimum: 14
        // is below 20, which adds a log line of its own before the navigation.
        QTest::newRow("below the minimum") << 200 << QByteArray(R"({"latest_version":"7.0.0","latest_build":14,"mandatory":true,"min_supported_build":20})")
                                           << true
                                           << QStringList{start, current,
                                                          u"[UpdateService] Remote latest: 7.0.0 (+14), mandatory: true, minSupportedBuild=20"_s,
                                                          u"[UpdateService] Current build 14 < min supported 20 (build known): forcing update"_s,
                                                          u"[UpdateService] Update required. Navigating to UpdateRequiredPage…"_s};
        // The manifest is refused while it is read, so no "Remote latest" line appears, and a
        // newer 9.0.0 does not open the page.
        QTest::newRow("mandatory as text") << 200 << QByteArray(R"({"latest_version":"9.0.0","mandatory":"true"})") << false
                                           << QStringList{start, current, u"[UpdateService] Unexpected error during update check: *"_s,
                                                          u"[UpdateService] Stack: *"_s};
        // The body would require an update if it were read, which shows that the status is looked
        // at first. %1 stands for the server's address, known once the server runs.
        QTest::newRow("404") << 404 << QByteArray(R"({"latest_version":"9.0.0","mandatory":true})") << false
                             << QStringList{start, current, u"[UpdateService] HTTP 404 from %1/update.json"_s};
        QTest::newRow("500") << 500 << QByteArray(R"({"latest_version":"9.0.0","mandatory":true})") << false
                             << QStringList{start, current, u"[UpdateService] HTTP 500 from %1/update.json"_s};
    }
    void checkAgainstTheManifest()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, page);
        QFETCH(QStringList, log);
        HttpFixtureServer server;
        server.addRoute("GET", u"/update.json"_s, HttpFixtureServer::Response().withStatus(status).withBody(body));
        // Must be set before checkAndShow() runs. The value ends in a slash, yet the expected log
        // lines have a single one before update.json.
        qputenv("SKYVANE_UPDATE_MANIFEST_HOST", server.url(u"/"_s).toString().toUtf8());

        QmlHarness harness;
        RootNavigator* nav = harness.showNavigator();
        // Two routes are pushed so that the depth tells the outcomes apart: 2 when the check
        // leaves the stack alone, 1 when the update page has replaced it.
        nav->push(Pages::url(Page::Upcoming), {{u"title"_s, u"A"_s}});
        nav->push(Pages::url(Page::Upcoming), {{u"title"_s, u"B"_s}});
        // Taken before the check and compared as a difference, so checks run by earlier rows do
        // not matter.
        const int checks = checkCount();
        {
            // The capture lives in its own block and ends before the checks that follow.
            StdoutCapture console(work.filePath(u"console.txt"_s));
            awaitTask(UpdateRequiredPageState::checkAndShow());
            // The server's address ends in a slash that the patterns already contain after %1, so
            // chopped(1) removes it. replaceInStrings() changes the list in place and leaves rows
            // without %1 as they were.
            compareLog(console, log.replaceInStrings(u"%1"_s, server.url(u"/"_s).toString().chopped(1)));
        }
        QCOMPARE(checkCount(), checks + 1);

        // One request for one check: a failing status such as 500 must not lead to a second
        // attempt.
        QCOMPARE(server.requests().size(), 1);
        const HttpFixtureServer::Request request = server.requests().first();
        QVERIFY(request.query.hasQueryItem(u"t"_s));
        // The t parameter holds the current time in milliseconds. toLongLong() gives 0 for an
        // unreadable text, which the next check rejects along with a time more than a minute off.
        const qint64 stamp = request.query.queryItemValue(u"t"_s).toLongLong();
        QVERIFY(qAbs(stamp - QDateTime::currentMSecsSinceEpoch()) < 60000);

        if (!page) {
            QCOMPARE(nav->depth(), 2);
            return;
        }
        // The page is the only route: there is nothing to go back to.
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(urlOf(nav->top()->item()), Pages::url(Page::UpdateRequired));
        QVERIFY(!nav->maybePop());
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
        // The checks below depend on the version, the address and the notes of this one row; the
        // other row that opens the page has no address.
        if (QByteArrayView(QTest::currentDataTag()) != "mandatory and newer")
            return;
        // The property carries the build, 7.1.0+15, while the headline looked for below shows
        // 7.1.0 without it.
        QCOMPARE(nav->top()->item()->property("latestVersion").toString(), u"7.1.0+15"_s);
        QCOMPARE(nav->top()->item()->property("installerUrl").toString(), u"https://example.com/setup"_s);
        // Retried until the text is there, because the page may need the event loop before it
        // shows its content.
        QTRY_VERIFY(findText(nav->top()->item(), u"Mise à jour requise — version minimale 7.1.0"_s));
        QVERIFY(findText(nav->top()->item(), u"Télécharger et installer"_s));
        // Checked again because the wait above lets the page run on and possibly warn.
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // Without a manifest host the check is not configured: it asks nothing and says so.
    void unconfiguredCheckSaysSo_data()
    {
        QTest::addColumn<QByteArray>("host");
        // A null byte array, as opposed to an empty one, stands for a variable that is not set at
        // all.
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("only spaces and a slash") << QByteArray("  / ");
    }
    void unconfiguredCheckSaysSo()
    {
        QFETCH(QByteArray, host);
        // isNull() tells the unset row from a host that is present but blank. The variable has to
        // be removed explicitly, since earlier tests in the same process have set it.
        if (host.isNull())
            qunsetenv("SKYVANE_UPDATE_MANIFEST_HOST");
        else
            qputenv("SKYVANE_UPDATE_MANIFEST_HOST", host);
        QTemporaryDir work;
        QmlHarness harness;
        RootNavigator* nav = harness.showNavigator();
        nav->push(Pages::url(Page::Upcoming), {{u"title"_s, u"A"_s}});
        StdoutCapture console(work.filePath(u"console.txt"_s));
        awaitTask(UpdateRequiredPageState::checkAndShow());
        const QString log = console.text();
        QVERIFY2(log.contains(u"[UpdateService] Update check not configured"_s), qPrintable(log));
        // A blank host must be noticed before an address is built from it. Either of these words
        // would mean that a request had been tried.
        QVERIFY2(!log.contains(u"HTTP error"_s) && !log.contains(u"refused"_s), qPrintable(log));
        QCOMPARE(nav->depth(), 1);
    }

    void unreachableManifestEndsQuietly()
    {
        qputenv("SKYVANE_UPDATE_MANIFEST_HOST", "http://example.com");  // refused: not https
        QmlHarness harness;
        RootNavigator* nav = harness.showNavigator();
        nav->push(Pages::url(Page::Upcoming), {{u"title"_s, u"A"_s}});
        {
            StdoutCapture console(work.filePath(u"console.txt"_s));
            awaitTask(UpdateRequiredPageState::checkAndShow());
            // The error's wording is left open by the star. The exact number of lines still
            // matters: nothing may follow the error, in particular no navigation.
            compareLog(console, {u"[UpdateService] Starting mandatory update check…"_s,
                        u"[UpdateService] Current app version: 7.0.0 (+14, knownBuild=true)"_s,
                        u"[UpdateService] HTTP error fetching http://example.com/update.json: *"_s});
        }
        // Depth and address together show that the pushed page is still there; the depth alone
        // would also be 1 if the update page had replaced it.
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(urlOf(nav->top()->item()), Pages::url(Page::Upcoming));
    }
};

SKYVANE_TEST_MAIN(UpdateServiceTest)
#include "tst_update_service.moc"
