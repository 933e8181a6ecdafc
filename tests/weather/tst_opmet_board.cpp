// The OPMET board: what a card shows of the reports, the badge colours, the station list kept
// across a restart, answers and failures from a loopback AVWX server, and the page as a user
// drives it (add dialog, cards, delete).
#include "core/AppServices.h"
#include "HttpFixtureServer.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/Http.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "shell/HomeScreenState.h"
#include "TestMain.h"
#include "ui/MessageBar.h"
#include "ui/ThemeService.h"
#include "weather/MetarStationsScreenState.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Shared by the two ways a test reaches the server: avwx() passes it to the service directly, and
// showWindow() puts it in the environment for the page.
const QString kToken = u"Abc-def_0123456789abcdefghijklmnopqrstuvwxy"_s;
// Preference under which the station list is kept, as the text of a JSON array such as ["GMMN"].
// Tests read and write it directly to play the part of an earlier or a later run.
const QString kKey = u"live_metar_stations"_s;

// Builds a fixture answer labelled as JSON. The body is sent as given, so a test can also pass
// text that is not JSON, like "busy" with status 503.
HttpFixtureServer::Response json(const QByteArray& body, int status = 200)
{
    return HttpFixtureServer::Response().withStatus(status).withHeader("Content-Type", "application/json").withBody(body);
}

// The altimeter's unit stands in the separate "units" object here, whereas the GMMX report carries
// it inside "altimeter"; between them the two cover both places. The decimals are there to be
// rounded: 21.4 shows as 21°C and 1013.25 as 1013 hPa.
const QByteArray kGmmnMetar = R"({"raw": "GMMN 161200Z 25012KT CAVOK 21/10 Q1013", "flight_rules": "VFR",
    "wind_direction": {"value": 250}, "wind_speed": {"value": 12}, "temperature": {"value": 21.4},
    "altimeter": {"value": 1013.25}, "units": {"altimeter": "hPa"}})";
const QByteArray kGmmnTaf = R"({"raw": "TAF GMMN 161100Z 1612/1718 24010KT CAVOK"})";
// Differs from the GMMN report on purpose: lower-case rules, a wind speed with no direction, and a
// pressure in inches of mercury that has to be converted before it is shown.
const QByteArray kGmmxMetar = R"({"raw": "GMMX 161200Z 00000KT 2000 BR 08/07 A2992", "flight_rules": "mvfr",
    "wind_speed": {"value": 0}, "temperature": {"value": 8}, "altimeter": {"value": 29.92, "unit": "inHg"}})";

// A report with just the measures a formatting test needs; an empty optional means the value is
// unknown. The raw text and the rules are fixed because the tests that use this helper do not look
// at them.
AvwxMetar metar(std::optional<int> direction, std::optional<int> speed, std::optional<double> temperature,
                std::optional<double> qnh)
{
    return {u"RAW"_s, u"VFR"_s, direction, speed, temperature, qnh};
}

} // namespace

// Runs the station board at two levels. Most tests build a MetarStationsScreenState with board(),
// over a store and a loopback server of their own, and read its cards through role() and text().
// The page tests call showWindow() first and then drive the QML page with mouse and keys; that
// page takes its list from PreferenceStore::instance() and its server from the environment.
// Answers arrive through the event loop, so a check made straight after add() or load() sees the
// state before any answer, and later checks have to wait.
class OpmetBoardTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<HttpFixtureServer> server;
    // Declared before the theme, which is given this pointer: members are destroyed in reverse
    // order, so the store outlives the theme at the end.
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    // Null in tests that open no window, which is how cleanup() knows whether there are QML
    // warnings to look at.
    std::unique_ptr<QmlHarness> harness;
    // Not owned here. showWindow() sets it, so top() and openBoard() may be called only after
    // that.
    RootNavigator* nav = nullptr;

    // The directory lives as long as the test object, so this is the same file for each test;
    // init() removes it for that reason.
    QString prefsPath() const { return dir.filePath(u"prefs.json"_s); }
    // The server's address is read at the call. A board built after the server was replaced
    // therefore talks to the new one, which stationsSurviveARestart() relies on.
    AvwxService avwx() const { return AvwxService(server->url(u"/"_s).toString(), kToken); }
    // The board is handed a bare pointer to the store, so callers declare the store first and let
    // the board go before it.
    std::unique_ptr<MetarStationsScreenState> board(PreferenceStore* store)
    {
        return std::make_unique<MetarStationsScreenState>(store, avwx());
    }

    // Finds the card through the station's position in stations(), which holds as long as the list
    // and the model keep the same order. A station not on the board gives an invalid QVariant,
    // which reads as false or as an empty text.
    static QVariant role(MetarStationsScreenState& board, const QString& station, int role)
    {
        MetarStationCards* cards = board.cards();
        const int row = int(board.stations().indexOf(station));
        return row < 0 ? QVariant() : cards->data(cards->index(row), role);
    }
    static QString text(MetarStationsScreenState& board, const QString& station, int r)
    {
        return role(board, station, r).toString();
    }

    // Also puts the good answers back after a test has set failing ones for the same paths, as
    // failedRefreshKeepsTheLastReport() does.
    void serveGmmn()
    {
        server->addRoute("GET", u"/api/metar/GMMN"_s, json(kGmmnMetar));
        server->addRoute("GET", u"/api/taf/GMMN"_s, json(kGmmnTaf));
    }

    // The keys go to the window, not to an item, so the field must have the active focus before
    // this is called. Characters are cut to Latin-1, enough for station codes.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(&harness->view, c.toLatin1());
    }
    // A missing or hidden item fails the test here, before its centre is computed.
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        QVERIFY(item->isVisible());
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }
    // Null while the navigator is empty. Comparing this pointer before and after a click tells
    // whether a page or dialog was opened or closed.
    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }
    // Waits until the page has come to rest at y 0 and full opacity, then for a frame. While it
    // still moves, a click aimed at an item's centre could land elsewhere. Gives null if the page
    // does not settle in time.
    QQuickItem* openBoard()
    {
        nav->push(Pages::url(Page::MetarStations));
        QQuickItem* page = top();
        if (!QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; }))
            return nullptr;
        harness->waitForFrame();
        return page;
    }

    // The AVWX of the fixture in the settings, and the window with its navigator.
    void showWindow()
    {
        serveGmmn();
        // Set before the window and its pages exist, so that the board page finds the loopback
        // server when it is built. The tests that call this unset both variables at their end.
        qputenv("SKYVANE_AVWX_BASE", server->url(u"/"_s).toString().toUtf8());
        qputenv("SKYVANE_AVWX_TOKEN", kToken.toUtf8());
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
    }

private slots:
    // The old file goes before the new store opens the path; the other way round, the store could
    // take in the stations of the previous test. A new server starts with no routes and no
    // recorded requests.
    void init()
    {
        server = std::make_unique<HttpFixtureServer>();
        QFile::remove(prefsPath());
        prefs = std::make_unique<PreferenceStore>(prefsPath());
    }

    // Qt Test runs this after a failed test too. Any warning from the QML engine fails a page test
    // even when its own checks passed. The list in the shared store is removed because the page
    // writes there, and the next page test would open with those stations.
    void cleanup()
    {
        if (harness) {
            QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
            harness.reset();
        }
        PreferenceStore::instance().remove(kKey);
    }

    // The line needs both values. Zero is a value and not a missing one: a calm wind shows "0°  0
    // kt", while an absent direction or speed leaves the text empty.
    void windText_data()
    {
        QTest::addColumn<QVariant>("direction");
        QTest::addColumn<QVariant>("speed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("both") << QVariant(250) << QVariant(12) << u"250°  12 kt"_s;
        QTest::newRow("calm") << QVariant(0) << QVariant(0) << u"0°  0 kt"_s;
        QTest::newRow("speed only") << QVariant() << QVariant(12) << QString();
        QTest::newRow("direction only") << QVariant(250) << QVariant() << QString();
    }

    void windText()
    {
        QFETCH(QVariant, direction);
        QFETCH(QVariant, speed);
        QFETCH(QString, shown);
        // An invalid QVariant in the table stands for an unknown value and becomes an empty
        // optional. Testing isValid() rather than the number keeps the zeros of the "calm" row.
        const AvwxMetar m = metar(direction.isValid() ? std::optional<int>(direction.toInt()) : std::nullopt,
                                  speed.isValid() ? std::optional<int>(speed.toInt()) : std::nullopt, {}, {});
        QCOMPARE(MetarStationCards::windText(m), shown);
    }

    // Halves round away from zero: 0.5 gives 1, -0.5 gives -1 and -2.5 gives -3. A value that
    // rounds to nothing from below must lose its sign, so -0.4 shows "0" and never "-0".
    void roundedValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1013.25") << 1013.25 << u"1013"_s;
        QTest::newRow("1013.5") << 1013.5 << u"1014"_s;
        // One inch of mercury is about 33.864 hPa, so 29.92 becomes roughly 1013.2 and rounds to
        // 1013.
        QTest::newRow("29.92 inHg") << *Avwx::toHectopascals(29.92, u"inHg"_s) << u"1013"_s;
        QTest::newRow("21.6") << 21.6 << u"22"_s;
        QTest::newRow("0.5") << 0.5 << u"1"_s;
        QTest::newRow("-0.4") << -0.4 << u"0"_s;
        QTest::newRow("-0.5") << -0.5 << u"-1"_s;
        QTest::newRow("-2.5") << -2.5 << u"-3"_s;
        QTest::newRow("-0") << -0.0 << u"0"_s;
    }

    // Pressure and temperature must both round as wholeNumber() does, so one table serves the
    // three functions and the unit alone differs.
    void roundedValues()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(MetarStationCards::wholeNumber(value), shown);
        QCOMPARE(MetarStationCards::qnhText(metar({}, {}, {}, value)), shown + u" hPa"_s);
        QCOMPARE(MetarStationCards::temperatureText(metar({}, {}, value, {})), shown + u"°C"_s);
    }

    // Each report carries the other measure, so reading the wrong field would show "20 hPa" or
    // "1013°C" instead of nothing.
    void unknownValuesShowNothing()
    {
        QCOMPARE(MetarStationCards::qnhText(metar({}, {}, 20, {})), QString());
        QCOMPARE(MetarStationCards::temperatureText(metar({}, {}, {}, 1013)), QString());
    }

    // Letter case does not matter but spaces do: "vfr" is green, while " VFR" matches no category
    // and falls to the grey used for unknown rules.
    void badgeColours_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QColor>("colour");
        const QColor green(0x4C, 0xAF, 0x50), blue(0x21, 0x96, 0xF3), red(0xFF, 0x52, 0x52),
            purple(0xE0, 0x40, 0xFB), grey(0x9E, 0x9E, 0x9E);
        QTest::newRow("VFR") << u"VFR"_s << green;
        QTest::newRow("vfr") << u"vfr"_s << green;
        QTest::newRow("MVFR") << u"MVFR"_s << blue;
        QTest::newRow("mvfr") << u"mvfr"_s << blue;
        QTest::newRow("IFR") << u"IFR"_s << red;
        QTest::newRow("LIFR") << u"LIFR"_s << purple;
        QTest::newRow("other") << u"UNKN"_s << grey;
        QTest::newRow("padded") << u" VFR"_s << grey;
    }

    void badgeColours()
    {
        QFETCH(QString, rules);
        QFETCH(QColor, colour);
        QCOMPARE(MetarStationCards::_flightRulesColor(rules), colour);
    }

    void stationsSurviveARestart()
    {
        {
            auto first = board(prefs.get());
            first->load();
            QCOMPARE(first->stations(), QStringList());
            // The code is trimmed and put in capitals before it is compared with the list, so this
            // becomes GMMN and the later "gmmn" counts as a duplicate.
            first->add(u"  gmmn "_s);
            first->add(u"GMMX"_s);
            first->add(u"gmmn"_s);   // listed already
            first->add(u"   "_s);    // nothing
            // Not a real station code, yet it is taken: adding does not check codes. Such a
            // station shows its failure on the card once the server answers.
            first->add(u"abc"_s);
            first->removeStation(u"GMMX"_s);
            QCOMPARE(first->stations(), (QStringList{u"GMMN"_s, u"ABC"_s}));
        }
        // The program starts again: a new store reads the file, and a new server sees only
        // the new board's requests.
        server = std::make_unique<HttpFixtureServer>();
        PreferenceStore reopened(prefsPath());
        // Looks at the stored text before the second board loads, so that it is the first board's
        // writing that is checked. The order of the list counts.
        QCOMPARE(QJsonDocument::fromJson(reopened.getString(kKey)->toUtf8()).toVariant().toStringList(),
                 (QStringList{u"GMMN"_s, u"ABC"_s}));
        auto second = board(&reopened);
        second->load();
        QCOMPARE(second->stations(), (QStringList{u"GMMN"_s, u"ABC"_s}));
        // Every station's reports are asked for at the opening.
        QVERIFY(server->waitForRequests(4));
        // A set, because the four requests may arrive in any order: two stations, with a METAR and
        // a TAF for each.
        QSet<QString> paths;
        for (const auto& request : server->requests())
            paths.insert(request.path);
        QCOMPARE(paths, (QSet<QString>{u"/api/metar/GMMN"_s, u"/api/taf/GMMN"_s, u"/api/metar/ABC"_s, u"/api/taf/ABC"_s}));

        second->removeStation(u"GMMN"_s);
        second->removeStation(u"ABC"_s);
        // Read through yet another store, so the answer comes from the file. Removing the last
        // station leaves an empty array rather than dropping the preference.
        QCOMPARE(PreferenceStore(prefsPath()).getString(kKey), std::optional<QString>(u"[]"_s));
    }

    // A list that cannot be kept is said in a sentence; the path and the system's words go to the log.
    void unsavedListIsASentence()
    {
        auto b = board(prefs.get());
        b->load();
        // A directory standing at the file's path makes the save fail. It can be created because
        // init() removed the file and nothing has been saved since.
        QVERIFY(QDir().mkdir(prefsPath()));
        b->add(u"GMMN"_s);
        // Taken away before the checks, so that a failed check cannot leave it in the way of the
        // following tests, which use the same path.
        QDir().rmdir(prefsPath());
        // The station stays on the board for this session although it could not be saved.
        QCOMPARE(b->stations(), QStringList{u"GMMN"_s});
        QVERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(MessageBar::instance()->text(),
                 u"Erreur: Les modifications n'ont pas pu être enregistrées sur cet appareil."_s);
    }

    void unreadableStoredListStartsEmpty()
    {
        // Comma-separated text does not parse as JSON, so the board cannot take any station from
        // it.
        prefs->setString(kKey, u"GMMN,GMMX"_s);
        auto b = board(prefs.get());
        // Must come before load(). It also makes the warning compulsory: Qt Test fails the test if
        // the message never comes.
        QTest::ignoreMessage(QtWarningMsg, "the stored station list is not a JSON list; the board starts empty");
        b->load();
        QCOMPARE(b->stations(), QStringList());
    }

    void reportsFillTheCards()
    {
        serveGmmn();
        server->addRoute("GET", u"/api/metar/GMMX"_s, json(kGmmxMetar));
        // An object with no "raw" at all, for the case of a TAF that is answered but has no text.
        server->addRoute("GET", u"/api/taf/GMMX"_s, json("{}"));
        auto b = board(prefs.get());
        b->add(u"GMMN"_s);
        b->add(u"GMMX"_s);
        using C = MetarStationCards;
        // Before any answer: the waiting texts.
        QCOMPARE(text(*b, u"GMMN"_s, C::MetarRole), u"Chargement METAR..."_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::TafRole), u"TAF indisponible."_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::FlightRulesRole), QString());

        // The shown roles turn true once a report is in, whatever its text. Waiting on the TAF
        // text would not do for GMMX, whose answer has none.
        QTRY_VERIFY(role(*b, u"GMMN"_s, C::TafShownRole).toBool() && role(*b, u"GMMX"_s, C::TafShownRole).toBool());
        QTRY_VERIFY(role(*b, u"GMMN"_s, C::MetarShownRole).toBool() && role(*b, u"GMMX"_s, C::MetarShownRole).toBool());
        QCOMPARE(text(*b, u"GMMN"_s, C::MetarRole), u"GMMN 161200Z 25012KT CAVOK 21/10 Q1013"_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::WindRole), u"250°  12 kt"_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::QnhRole), u"1013 hPa"_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::TemperatureRole), u"21°C"_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::TafRole), u"TAF GMMN 161100Z 1612/1718 24010KT CAVOK"_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::FlightRulesRole), u"VFR"_s);
        QCOMPARE(role(*b, u"GMMN"_s, C::BadgeColorRole).value<QColor>(), QColor(0x4C, 0xAF, 0x50));
        QCOMPARE(text(*b, u"GMMN"_s, C::MetarNoteRole), QString());

        // A speed without a direction: no wind line. inHg becomes hPa; the rules keep their case.
        QCOMPARE(text(*b, u"GMMX"_s, C::WindRole), QString());
        QCOMPARE(text(*b, u"GMMX"_s, C::QnhRole), u"1013 hPa"_s);
        QCOMPARE(text(*b, u"GMMX"_s, C::TemperatureRole), u"8°C"_s);
        QCOMPARE(text(*b, u"GMMX"_s, C::FlightRulesRole), u"mvfr"_s);
        QCOMPARE(role(*b, u"GMMX"_s, C::BadgeColorRole).value<QColor>(), QColor(0x21, 0x96, 0xF3));
        // A TAF answer without a text is a report all the same.
        QCOMPARE(text(*b, u"GMMX"_s, C::TafRole), QString());
    }

    // A refused station says so on its card instead of waiting for ever.
    void failedRequestsShowWhy()
    {
        // The server explains the refusal in "error", but the card gives the HTTP status and not
        // these words.
        server->addRoute("GET", u"/api/metar/ABC"_s, json(R"({"error": "ABC is not a valid ICAO"})", 400));
        server->addRoute("GET", u"/api/taf/ABC"_s, json(R"({"error": "ABC is not a valid ICAO"})", 400));
        auto b = board(prefs.get());
        b->add(u"ABC"_s);
        using C = MetarStationCards;
        QTRY_COMPARE(text(*b, u"ABC"_s, C::MetarRole), u"METAR indisponible (HTTP 400)"_s);
        QTRY_COMPARE(text(*b, u"ABC"_s, C::TafRole), u"TAF indisponible (HTTP 400)"_s);
        QVERIFY(!role(*b, u"ABC"_s, C::MetarShownRole).toBool());
        QCOMPARE(text(*b, u"ABC"_s, C::QnhRole), QString());
        QCOMPARE(text(*b, u"ABC"_s, C::FlightRulesRole), QString());
        // The note is for a report kept from before. With no earlier report, the reason stands in
        // the METAR's own place and the note stays empty.
        QCOMPARE(text(*b, u"ABC"_s, C::MetarNoteRole), QString());
    }

    // A report too long to lay out at once is refused on its station's card alone; a report at
    // the bound shows whole, and the other stations are not held up.
    void overLongReportIsRefusedOnItsCard()
    {
        serveGmmn();
        // One character over the bound for the METAR and exactly at it for the TAF, so the same
        // card shows the limit from both sides: 20000 is accepted, 20001 refused.
        const QByteArray over = QJsonDocument(QJsonObject{{u"raw"_s, QString(20001, u'W')}}).toJson();
        const QByteArray atBound = QJsonDocument(QJsonObject{{u"raw"_s, QString(20000, u'W')}}).toJson();
        server->addRoute("GET", u"/api/metar/GMMX"_s, json(over));
        server->addRoute("GET", u"/api/taf/GMMX"_s, json(atBound));
        // The log names the station and the exact length, whereas the card has only a short
        // reason. There is one expected warning, since the TAF at the bound is a good report.
        QTest::ignoreMessage(QtWarningMsg, "AVWX METAR GMMX error: \"raw\" is 20001 characters long, over the 20000 it may hold");
        auto b = board(prefs.get());
        b->add(u"GMMX"_s);
        // Added after the refused station, so its reports come through with the failure ahead of
        // it in the list.
        b->add(u"GMMN"_s);
        using C = MetarStationCards;
        QTRY_COMPARE(text(*b, u"GMMX"_s, C::MetarRole), u"METAR indisponible (rapport trop long)"_s);
        QTRY_VERIFY(role(*b, u"GMMX"_s, C::TafShownRole).toBool());
        QCOMPARE(text(*b, u"GMMX"_s, C::TafRole), QString(20000, u'W'));
        QVERIFY(!role(*b, u"GMMX"_s, C::MetarShownRole).toBool());
        QTRY_VERIFY(role(*b, u"GMMN"_s, C::MetarShownRole).toBool() && role(*b, u"GMMN"_s, C::TafShownRole).toBool());
        QCOMPARE(text(*b, u"GMMN"_s, C::MetarRole), u"GMMN 161200Z 25012KT CAVOK 21/10 Q1013"_s);
    }

    // A refresh that fails keeps the reports shown, marked as not refreshed; the next good
    // answer clears the mark.
    void failedRefreshKeepsTheLastReport()
    {
        serveGmmn();
        auto b = board(prefs.get());
        b->add(u"GMMN"_s);
        using C = MetarStationCards;
        QTRY_VERIFY(role(*b, u"GMMN"_s, C::MetarShownRole).toBool() && role(*b, u"GMMN"_s, C::TafShownRole).toBool());

        // Two kinds of failure: an HTTP error for the METAR, and for the TAF a successful answer
        // whose JSON is an array where an object is expected.
        server->addRoute("GET", u"/api/metar/GMMN"_s, json("busy", 503));
        server->addRoute("GET", u"/api/taf/GMMN"_s, json("[]"));
        server->clearRequests();
        b->load();
        // Tells only that the requests reached the server. The board handles the answers later,
        // hence the waiting comparisons that follow.
        QVERIFY(server->waitForRequests(2));
        QTRY_COMPARE(text(*b, u"GMMN"_s, C::MetarNoteRole), u"Non actualisé (HTTP 503)"_s);
        QTRY_VERIFY(text(*b, u"GMMN"_s, C::TafNoteRole).startsWith(u"Non actualisé ("_s));
        QCOMPARE(text(*b, u"GMMN"_s, C::MetarRole), u"GMMN 161200Z 25012KT CAVOK 21/10 Q1013"_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::QnhRole), u"1013 hPa"_s);
        QCOMPARE(text(*b, u"GMMN"_s, C::TafRole), u"TAF GMMN 161100Z 1612/1718 24010KT CAVOK"_s);

        serveGmmn();
        b->load();
        QTRY_COMPARE(text(*b, u"GMMN"_s, C::MetarNoteRole), QString());
        QTRY_COMPARE(text(*b, u"GMMN"_s, C::TafNoteRole), QString());
    }

    // A refresh reads the stored list again: the cards follow it row by row, and those still
    // listed keep their reports, with no reset of the list under the view.
    void refreshFollowsTheStoredListRowByRow_data()
    {
        // "stored" is the list at the first load and "now" the one found by the refresh. In "one
        // more" the new station goes in front, so GMMN moves from row 0 to row 1 and its report
        // has to move with it; "all new" has no station in common.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("now");
        QTest::newRow("unchanged") << QStringList{u"GMMN"_s, u"GMMX"_s, u"GMAD"_s} << QStringList{u"GMMN"_s, u"GMMX"_s, u"GMAD"_s};
        QTest::newRow("one gone") << QStringList{u"GMMN"_s, u"GMMX"_s, u"GMAD"_s} << QStringList{u"GMMN"_s, u"GMAD"_s};
        QTest::newRow("one more") << QStringList{u"GMMN"_s, u"GMAD"_s} << QStringList{u"GMFF"_s, u"GMMN"_s, u"GMAD"_s};
        QTest::newRow("reordered") << QStringList{u"GMMN"_s, u"GMMX"_s, u"GMAD"_s} << QStringList{u"GMAD"_s, u"GMMN"_s, u"GMMX"_s};
        QTest::newRow("all new") << QStringList{u"GMMN"_s} << QStringList{u"LFPG"_s, u"EGLL"_s};
    }
    void refreshFollowsTheStoredListRowByRow()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, now);
        serveGmmn();
        // Writes to the store behind the board's back, so that the board learns of the change only
        // by loading again.
        const auto store = [this](const QStringList& list) {
            prefs->setString(kKey, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson()));
        };
        store(stored);
        auto b = board(prefs.get());
        b->load();
        using C = MetarStationCards;
        QTRY_VERIFY(role(*b, u"GMMN"_s, C::MetarShownRole).toBool());

        // Created after the first load, so that it counts the refresh alone. The tester below
        // checks that the row signals agree with what the model then holds.
        QSignalSpy resets(b->cards(), &QAbstractItemModel::modelAboutToBeReset);
        QAbstractItemModelTester tester(b->cards(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        store(now);
        b->load();
        QCOMPARE(resets.size(), 0);
        // From here on nothing lets events run, so the cards show what load() itself did to them
        // and not what a fresh answer filled in.
        QCOMPARE(b->stations(), now);
        QCOMPARE(b->cards()->rowCount(), now.size());
        // GMMN's report is shown at once, before any new answer, wherever it now stands.
        if (now.contains(u"GMMN"_s))
            QCOMPARE(text(*b, u"GMMN"_s, C::MetarRole), u"GMMN 161200Z 25012KT CAVOK 21/10 Q1013"_s);
        // A station that was not listed before starts with the loading text; it must not take over
        // the report of the card whose row it now has.
        for (const QString& station : now)
            if (!stored.contains(station))
                QCOMPARE(text(*b, station, C::MetarRole), u"Chargement METAR..."_s);
    }

    // The board scrolled down stays where the user was through a refresh.
    void refreshKeepsTheListWhereItWas()
    {
        QStringList stations;
        // Ten stations make the list longer than the window, so it can scroll. They also account
        // for the 20 requests awaited below, two for each station.
        for (const char* code : {"GMMN", "GMMX", "GMAD", "GMFF", "GMTT", "GMME", "GMMW", "GMFO", "GMMZ", "GMAG"})
            stations.append(QString::fromLatin1(code));
        // The page opened by the navigator reads the shared store, not the test's own, and the
        // list must be there before it opens.
        PreferenceStore::instance().setString(kKey, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(stations)).toJson()));
        showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        QQuickItem* page = openBoard();
        QVERIFY(page);
        auto* list = qobject_cast<QQuickItem*>(findItem(page, u"stationList"_s));
        QVERIFY(list);
        QTRY_VERIFY(findItem(page, u"card:GMMN"_s));
        QVERIFY(server->waitForRequests(20));

        // Down to the seventh station.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 6), Q_ARG(int, 1 /* Beginning */));
        harness->waitForFrame();
        const qreal where = list->property("contentY").toReal();
        // At the top, a list thrown back to its start would look the same as one left alone.
        QVERIFY(where > 0);
        QQuickItem* card = findItem(page, u"card:GMMW"_s);
        QVERIFY(card);

        // Forgets the 20 requests of the opening, so that the next wait counts those of the
        // refresh.
        server->clearRequests();
        click(findItem(page, u"refreshButton"_s));
        QVERIFY(server->waitForRequests(20));
        harness->waitForFrame();
        QCOMPARE(list->property("contentY").toReal(), where);
        // The same card, not one built anew.
        QCOMPARE(findItem(page, u"card:GMMW"_s), card);
        PreferenceStore::instance().remove(kKey);
        qunsetenv("SKYVANE_AVWX_BASE");
        qunsetenv("SKYVANE_AVWX_TOKEN");
    }

    // Answers that come after the station was removed, or after the board closed, are dropped.
    // Answers that come after the station was removed, or after the board closed, are dropped:
    // the card now in the removed station's row keeps what it had.
    void lateAnswersAreDropped()
    {
        // Answers tied to this gate are held by the server until it opens, which lets the test
        // remove the station while its requests are still under way.
        auto gate = std::make_shared<HttpGate>();
        server->addRoute("GET", u"/api/metar/GMMN"_s, json(kGmmnMetar).heldBy(gate));
        server->addRoute("GET", u"/api/taf/GMMN"_s, json(kGmmnTaf).heldBy(gate));
        // GMMX's own answers wait till the end, so that its card shows its loading texts.
        auto gmmx = std::make_shared<HttpGate>();
        server->addRoute("GET", u"/api/metar/GMMX"_s, json(kGmmxMetar).heldBy(gmmx));
        server->addRoute("GET", u"/api/taf/GMMX"_s, json("{}").heldBy(gmmx));
        int gmmnAnswers = 0;
        // Counts finished replies for GMMN at the network manager, whether or not a board still
        // listens. An aborted reply also emits finished, so the count reaches 2 if the board
        // cancels its requests as well.
        const auto counter = connect(&Http::manager(), &QNetworkAccessManager::finished, this,
                                     [&gmmnAnswers](QNetworkReply* reply) {
                                         gmmnAnswers += reply->url().path().endsWith(u"/GMMN"_s);
                                     });
        auto b = board(prefs.get());
        b->add(u"GMMN"_s);
        b->removeStation(u"GMMN"_s);
        b->add(u"GMMX"_s);
        // Two requests for GMMN and two for GMMX. GMMN's have reached the server although the
        // station is already off the board.
        QVERIFY(server->waitForRequests(4));
        // GMMX now has row 0, the one GMMN had. An answer filed by row number instead of by
        // station would change these texts.
        const QString gmmxMetar = text(*b, u"GMMX"_s, MetarStationCards::MetarRole);
        const QString gmmxTaf = text(*b, u"GMMX"_s, MetarStationCards::TafRole);
        gate->open();
        QVERIFY(QTest::qWaitFor([&] { return gmmnAnswers == 2; }));
        // One more turn of the event loop, so that work still queued behind the finished signal is
        // done before the board is checked.
        QCoreApplication::processEvents();
        QCOMPARE(b->stations(), QStringList{u"GMMX"_s});
        QCOMPARE(b->cards()->rowCount(), 1);
        QCOMPARE(text(*b, u"GMMX"_s, MetarStationCards::MetarRole), gmmxMetar);
        QCOMPARE(text(*b, u"GMMX"_s, MetarStationCards::TafRole), gmmxTaf);
        QVERIFY(!role(*b, u"GMMX"_s, MetarStationCards::MetarShownRole).toBool());

        gmmnAnswers = 0;
        // The first gate is open by now, so holding GMMN's answers again takes a new one.
        auto later = std::make_shared<HttpGate>();
        server->addRoute("GET", u"/api/metar/GMMN"_s, json(kGmmnMetar).heldBy(later));
        server->addRoute("GET", u"/api/taf/GMMN"_s, json(kGmmnTaf).heldBy(later));
        QFile::remove(dir.filePath(u"other.json"_s));
        // A store with its own file, so that this second board starts empty and the first board's
        // list is left alone.
        PreferenceStore other(dir.filePath(u"other.json"_s));
        auto closing = board(&other);
        server->clearRequests();
        closing->add(u"GMMN"_s);
        QVERIFY(server->waitForRequests(2));
        // The board is destroyed with both requests pending. Their answers must then reach nothing
        // that belonged to it.
        closing.reset();
        later->open();
        // The answers end (or were aborted) with no board to receive them.
        QVERIFY(QTest::qWaitFor([&] { return gmmnAnswers == 2; }));
        QCoreApplication::processEvents();
        // The counter refers to a local variable while the manager outlives this test, so the
        // connection must end here.
        disconnect(counter);
    }

    void boardPageAsAUserDrivesIt()
    {
        showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        nav->push(pageNamed(u"UpcomingScreen"_s), {{u"title"_s, u"Accueil"_s}});

        // The home title's emoji opens the board.
        HomeScreenState home;
        // Reaches the navigator of the window without being given it, so the page it opens is
        // found with top().
        home.openOpmetBoard();
        QQuickItem* page = top();
        QCOMPARE(urlOf(page), Pages::url(Page::MetarStations));
        QVERIFY(QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; }));
        QTRY_VERIFY(findItem(page, u"emptyText"_s)->isVisible());
        QVERIFY(findText(page, u"OPMET LIVE"_s));

        // The add dialog: an empty field keeps it open; a code closes it and adds the card.
        click(findItem(page, u"addButton"_s));
        // The dialog is an entry on the navigator like a page, so a new top item means that it has
        // opened.
        QTRY_VERIFY(top() != page);
        QQuickItem* dialog = top();
        QVERIFY(findText(dialog, u"Ajouter une station"_s));
        QQuickItem* field = findItem(dialog, u"stationField"_s);
        QTRY_VERIFY(field->hasActiveFocus());
        type(u"  "_s);
        click(findItem(dialog, u"addButton"_s));
        QCOMPARE(top(), dialog);
        click(field);  // the button took the focus
        QTRY_VERIFY(field->hasActiveFocus());
        // Lower case with a space behind it: the card looked for below is GMMN, so the entry is
        // tidied on its way through the dialog.
        type(u"gmmn "_s);
        click(findItem(dialog, u"addButton"_s));
        QTRY_COMPARE(top(), page);

        QTRY_VERIFY(findItem(page, u"card:GMMN"_s));
        QQuickItem* card = findItem(page, u"card:GMMN"_s);
        QTRY_COMPARE(findItem(card, u"metar"_s)->property("text").toString(), u"GMMN 161200Z 25012KT CAVOK 21/10 Q1013"_s);
        QTRY_COMPARE(findItem(card, u"taf"_s)->property("text").toString(), u"TAF GMMN 161100Z 1612/1718 24010KT CAVOK"_s);
        QVERIFY(findItem(card, u"badge"_s)->isVisible());
        QVERIFY(findText(card, u"VFR"_s));
        QVERIFY(findText(card, u"1013 hPa"_s)->isVisible());
        QVERIFY(findText(card, u"21°C"_s)->isVisible());
        QVERIFY(findText(card, u"250°  12 kt"_s)->isVisible());
        QVERIFY(!findItem(page, u"emptyText"_s)->isVisible());
        // The page saves at once to the shared store, without waiting to be closed.
        QCOMPARE(PreferenceStore::instance().getString(kKey), std::optional<QString>(uR"(["GMMN"])"_s));

        // "Annuler" adds nothing.
        click(findItem(page, u"addButton"_s));
        QTRY_VERIFY(top() != page);
        click(findItem(top(), u"cancelButton"_s));
        QTRY_COMPARE(top(), page);

        // GMMN is the sole station, so deleting it brings the empty text back and leaves an empty
        // array in the store.
        click(findItem(card, u"deleteButton"_s));
        QTRY_VERIFY(findItem(page, u"emptyText"_s)->isVisible());
        QCOMPARE(PreferenceStore::instance().getString(kKey), std::optional<QString>(u"[]"_s));
        // Environment variables last for the whole process; left set, they would point later tests
        // at a server that is gone.
        qunsetenv("SKYVANE_AVWX_BASE");
        qunsetenv("SKYVANE_AVWX_TOKEN");
    }
};

// The class is declared in a source file, so its moc output has to be included here, after the
// class, for the signals and slots to link.
SKYVANE_TEST_MAIN(OpmetBoardTest)
#include "tst_opmet_board.moc"
