// The aerodrome table, its search, the chart labels and addresses, and the two screens as a
// user drives them, down to a chart opened in the PDF viewer from a loopback document server.
#include "aerodromes/Aerodrome.h"
#include "aerodromes/AerodromeChartsScreenState.h"
#include "aerodromes/AerodromesScreenState.h"
#include "core/AppServices.h"
#include "HttpFixtureServer.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "pdf/PdfViewerScreenState.h"
#include "PdfFixture.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

class AerodromesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    HttpFixtureServer documents;  // the document repository
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;

    QString repository() const { return documents.url(u"/repo/"_s).toString(); }

    static const Aerodrome& row(const QString& icao)
    {
        for (const Aerodrome& aerodrome : aerodromes())
            if (aerodrome.icao == icao)
                return aerodrome;
        qFatal("no aerodrome %s", qPrintable(icao));
    }

    static QStringList names(const AerodromeList& list)
    {
        QStringList out;
        for (const Aerodrome& aerodrome : list.rows())
            out.append(aerodrome.name);
        return out;
    }

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }
    QQuickItem* settled(QQuickItem* page)
    {
        if (!page || !QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; }))
            return nullptr;
        harness->waitForFrame();
        return page;
    }
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(&harness->view, c.toLatin1());
    }
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }

private slots:
    void initTestCase()
    {
        // Read once, at the table's first use.
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", repository().toUtf8());
    }

    void init()
    {
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
    }

    void cleanup()
    {
        if (harness) {
            QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
            harness.reset();
        }
    }

    void tableHoldsEveryAerodromeAndChart()
    {
        const QList<Aerodrome>& table = aerodromes();
        QCOMPARE(table.size(), 23);
        QCOMPARE(table.first().icao, u"GMAD"_s);
        QCOMPARE(table.last().icao, u"GMTT"_s);
        qsizetype categories = 0, files = 0;
        for (const Aerodrome& aerodrome : table) {
            QVERIFY(!aerodrome.charts.isEmpty());
            categories += aerodrome.charts.size();
            for (const AerodromeChart& chart : aerodrome.charts) {
                QVERIFY2(!chart.urls.isEmpty(), qPrintable(aerodrome.icao + u' ' + chart.title));
                files += chart.urls.size();
                for (const QString& url : chart.urls) {
                    QVERIFY2(url.startsWith(repository() + u"documents/aerodromes/AD2"_s) && url.endsWith(u".pdf"_s),
                             qPrintable(url));
                    QVERIFY2(url.contains(aerodrome.icao), qPrintable(url));
                }
            }
        }
        QCOMPARE(categories, 189);
        QCOMPARE(files, 297);
        // The table is made once and shared.
        QCOMPARE(&aerodromes(), &table);
    }

    void tableKeepsItsOddities()
    {
        // Two titles that differ only by their ending are two categories.
        for (const QString& icao : {u"GMAD"_s, u"GMFK"_s}) {
            QStringList titles;
            for (const AerodromeChart& chart : row(icao).charts)
                titles.append(chart.title);
            QVERIFY(titles.contains(u"Carte d’approche à vue"_s));
            QVERIFY(titles.contains(u"Carte d’approche à vue – OACI"_s));
        }
        QCOMPARE(row(u"GMMB"_s).charts.first().urls, QStringList{repository() + u"documents/aerodromes/AD2 GMMB-15.pdf"_s});
        // Listed order, not a sorted one.
        const AerodromeChart& approaches = row(u"GMAD"_s).charts.at(9);
        QCOMPARE(approaches.title, u"Cartes d’approche aux instruments – OACI"_s);
        QVERIFY(approaches.urls.first().endsWith(u"AD2GMAD35_2.pdf"_s));
        QCOMPARE(row(u"GMMN"_s).charts.size(), 11);
        QCOMPARE(row(u"GMMN"_s).charts.at(8).title, u"Cartes d’approche aux instruments – OACI"_s);
        QCOMPARE(row(u"GMMN"_s).charts.at(8).urls.size(), 17);
        QCOMPARE(row(u"GMTN"_s).name, u"TETOUAN/Saniat R’mel"_s);
        QCOMPARE(row(u"GMMN"_s).charts.last().title, u"Voies de circulation des services de la circulation aérienne"_s);
    }

    void jsonRoundTrip()
    {
        const Aerodrome& gmmn = row(u"GMMN"_s);
        const Aerodrome back = Aerodrome::fromJson(gmmn.toJson());
        QCOMPARE(back.icao, gmmn.icao);
        QCOMPARE(back.name, gmmn.name);
        QCOMPARE(back.charts.size(), gmmn.charts.size());
        for (qsizetype i = 0; i < back.charts.size(); ++i) {
            QCOMPARE(back.charts.at(i).title, gmmn.charts.at(i).title);
            QCOMPARE(back.charts.at(i).urls, gmmn.charts.at(i).urls);
        }
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("gmm") << u"gmm"_s
                             << QStringList{u"BENSLIMANE"_s, u"BÉNI MELLAL"_s, u"RABAT/SALÉ"_s, u"DAKHLA"_s,
                                            u"ESSAOUIRA/Mogador"_s, u"LAAYOUNE/Hassan 1er"_s, u"CASABLANCA/Mohammed V"_s,
                                            u"CASABLANCA/TIT MELLIL"_s, u"NADOR/El Aroui"_s, u"MARRAKECH/Ménara"_s,
                                            u"OUARZAZATE"_s};
        QTest::newRow("casa") << u"casa"_s << QStringList{u"CASABLANCA/Mohammed V"_s, u"CASABLANCA/TIT MELLIL"_s};
        QTest::newRow("GMFF") << u"GMFF"_s << QStringList{u"FES/Saïss"_s};
        QTest::newRow("gmff") << u"gmff"_s << QStringList{u"FES/Saïss"_s};
        QTest::newRow("é") << u"é"_s
                           << QStringList{u"BÉNI MELLAL"_s, u"RABAT/SALÉ"_s, u"MARRAKECH/Ménara"_s,
                                          u"AL HOCEIMA/Chérif El Idrissi"_s};
        QTest::newRow("code and a space") << u"gmmn "_s << QStringList{};
        QTest::newRow("nothing") << u"zzz"_s << QStringList{};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        AerodromesScreenState state;
        state.setSearchText(text);
        QCOMPARE(names(*state.shown()), shown);
        state.setSearchText(QString());
        QCOMPARE(state.shown()->rowCount(), 23);
    }

    void searchCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("among");
        QTest::newRow("ma: by code") << u"ma"_s << 7 << u"GUELMIME"_s;
        QTest::newRow("ma: by name") << u"ma"_s << 7 << u"MARRAKECH/Ménara"_s;
        QTest::newRow("a space") << u" "_s << 11 << u"TAN-TAN Plage Blanche"_s;
        QTest::newRow("fes") << u"fes"_s << 1 << u"FES/Saïss"_s;
    }

    void searchCounts()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, among);
        AerodromesScreenState state;
        state.setSearchText(text);
        QCOMPARE(state.shown()->rowCount(), count);
        QVERIFY(names(*state.shown()).contains(among));
    }

    void chartLabelsAndAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("encoded");
        const QString base = u"https://raw.example.test/lib/documents/aerodromes/"_s;
        QTest::newRow("underscores") << base + u"AD2GMAD31_1_1.pdf"_s << u"AD2GMAD31 1 1"_s
                                     << base + u"AD2GMAD31_1_1.pdf"_s;
        QTest::newRow("space") << base + u"AD2 GMMB-41-1.pdf"_s << u"AD2 GMMB-41-1"_s
                               << base + u"AD2%20GMMB-41-1.pdf"_s;
        QTest::newRow("dots") << base + u"AD2GMMN31.1-1.pdf"_s << u"AD2GMMN31.1-1"_s << base + u"AD2GMMN31.1-1.pdf"_s;
        QTest::newRow("accent") << base + u"Carte é.pdf"_s << u"Carte é"_s << base + u"Carte%20%C3%A9.pdf"_s;
        QTest::newRow("percent") << base + u"100%.pdf"_s << u"100%"_s << base + u"100%25.pdf"_s;
        QTest::newRow("delimiters stay") << u"http://127.0.0.1:8080/a/b?c=d&e=f#g"_s << u"b?c=d&e=f#g"_s
                                         << u"http://127.0.0.1:8080/a/b?c=d&e=f#g"_s;
    }

    void chartLabelsAndAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, label);
        QFETCH(QString, encoded);
        QCOMPARE(AerodromeCharts::label(url), label);
        QCOMPARE(AerodromeCharts::encodedAddress(url), encoded);
    }

    void chartKeys()
    {
        AerodromeChartsScreenState state;
        state.setAerodrome(row(u"GMAD"_s));
        AerodromeCategoryList* categories = state.categories();
        QCOMPARE(categories->rowCount(), 11);
        const QVariantList charts = categories->data(categories->index(9), AerodromeCategoryList::ChartsRole).toList();
        QCOMPARE(charts.size(), 6);
        QCOMPARE(charts.at(0).toMap().value(u"label"_s).toString(), u"AD2GMAD35 2"_s);
        QCOMPARE(charts.at(5).toMap().value(u"key"_s).toInt(), 9005);
        QCOMPARE(categories->data(categories->index(0), AerodromeCategoryList::ChartsRole).toList().first().toMap().value(u"key"_s).toInt(), 0);
    }

    void hoverFollowsThePointer()
    {
        AerodromesScreenState list;
        list.enter(2);
        list.enter(3);
        list.leave(2);  // late: the new row keeps its highlight
        QCOMPARE(list.hoveredIndex(), 3);
        // The hovered position stays a position when the list changes.
        list.setSearchText(u"casa"_s);
        QCOMPARE(list.hoveredIndex(), 3);
        list.leave(3);
        QCOMPARE(list.hoveredIndex(), -1);

        AerodromeChartsScreenState charts;
        charts.enter(1002);
        charts.leave(1002);
        QCOMPARE(charts.hoveredKey(), -1);
    }

    void aerodromeWithoutChartsSaysSo()
    {
        harness = std::make_unique<QmlHarness>();
        QQuickItem* page = harness->load(Pages::url(Page::AerodromeCharts),
                                         {{u"aerodrome"_s, QVariantMap{{u"icao"_s, u"GMXX"_s}, {u"name"_s, u"NOWHERE"_s}}}});
        QVERIFY(page);
        QVERIFY(findText(page, u"NOWHERE"_s));
        QQuickItem* empty = findText(page, u"No charts available for this aerodrome."_s);
        QVERIFY(empty && empty->isVisible());
    }

    // From the documents hub to a chart of BENSLIMANE shown in the viewer.
    void chartOpensInTheViewer()
    {
        const QByteArray pdf = PdfFixture::numbered(2);
        documents.addRoute("GET", u"/repo/documents/aerodromes/AD2 GMMB-19.pdf"_s,
                           HttpFixtureServer::Response().withHeader("Content-Type", "application/pdf").withBody(pdf));
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        nav->push(pageNamed(u"UpcomingScreen"_s), {{u"title"_s, u"Accueil"_s}});
        nav->push(pageNamed(u"DocumentsScreen"_s));
        QQuickItem* hub = settled(top());
        QVERIFY(hub);
        click(findItem(hub, u"card:AERODROMES"_s));
        QQuickItem* list = settled(top());
        QVERIFY(list && list != hub);
        QCOMPARE(urlOf(list), Pages::url(Page::Aerodromes));
        QVERIFY(findText(list, u"Aérodromes"_s));

        QQuickItem* field = findItem(list, u"searchField"_s);
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        type(u"gmmb"_s);
        auto* listState = list->findChild<AerodromesScreenState*>();
        QVERIFY(listState);
        QTRY_COMPARE(names(*listState->shown()), QStringList{u"BENSLIMANE"_s});
        QVERIFY(harness->waitForFrame());
        QQuickItem* card = findItem(list, u"aerodrome:GMMB"_s);
        QVERIFY(card);
        QTest::mouseMove(&harness->view, centreOf(card));
        QTRY_COMPARE(listState->hoveredIndex(), 0);
        QTRY_COMPARE(card->scale(), 1.03);
        click(card);

        QQuickItem* charts = settled(top());
        QVERIFY(charts && charts != list);
        QCOMPARE(urlOf(charts), Pages::url(Page::AerodromeCharts));
        QVERIFY(findText(charts, u"BENSLIMANE"_s));
        QVERIFY(findText(charts, u"Carte des mouvements à la surface de l’aérodrome – OACI"_s));
        QQuickItem* button = findItem(charts, u"chart:AD2 GMMB-19"_s);
        QVERIFY(button);
        click(button);

        QQuickItem* viewer = settled(top());
        QVERIFY(viewer && viewer != charts);
        QCOMPARE(urlOf(viewer), Pages::url(Page::PdfViewer));
        QCOMPARE(viewer->property("source").toString(), repository() + u"documents/aerodromes/AD2%20GMMB-19.pdf"_s);
        QCOMPARE(viewer->property("title").toString(), u"AD2 GMMB-19"_s);
        auto* viewerState = viewer->findChild<PdfViewerScreenState*>();
        QVERIFY(viewerState);
        QTRY_VERIFY_WITH_TIMEOUT(viewerState->controller()->isReady(), 15000);
        QCOMPARE(viewerState->controller()->pageCount(), 2);
        QCOMPARE(documents.requests().last().target, QByteArray("/repo/documents/aerodromes/AD2%20GMMB-19.pdf"));
    }
};

SKYVANE_TEST_MAIN(AerodromesTest)
#include "tst_aerodromes.moc"
