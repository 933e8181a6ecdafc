// What QML fetches itself (a plain Image with an address) follows the HTTP client's rules and
// reaches only the hosts the settings name.
#include "HttpFixtureServer.h"
#include "ImageBytes.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QHostInfo>
#include <QQuickItem>

using namespace Qt::StringLiterals;

class QmlNetworkAccessTest : public QObject {
    Q_OBJECT
    std::unique_ptr<HttpFixtureServer> server;

    // A name of this machine that reaches the loopback server without being a loopback
    // address by its text, as a planted address of the wider network would be treated.
    static QString otherName()
    {
        const QString name = QHostInfo::localHostName();
        const QHostInfo info = QHostInfo::fromName(name);
        for (const QHostAddress& address : info.addresses())
            if (address == QHostAddress(QHostAddress::LocalHost))
                return name;
        return {};
    }

    QString statusOf(const QUrl& source)
    {
        QmlHarness harness;
        QQuickItem* image = harness.setContent("import QtQuick\nImage { property string state: status === Image.Ready ? \"ready\" : "
                                               "status === Image.Error ? \"error\" : \"loading\" }\n",
                                               {{u"source"_s, source}});
        if (!image)
            return u"no image"_s;
        if (!QTest::qWaitFor([image] { return image->property("state").toString() != u"loading"_s; }, 10000))
            return u"still loading"_s;
        return image->property("state").toString();
    }

private slots:
    void init()
    {
        server = std::make_unique<HttpFixtureServer>();
        qputenv("SKYVANE_CHART_SERVER_BASE", server->url(u"/"_s).toEncoded());
        server->addRoute("GET", u"/chart.png"_s,
                         HttpFixtureServer::Response().withHeader("Content-Type", "image/png").withBody(imageBytes(QSize(8, 8), Qt::red)));
        server->addRoute("GET", u"/away.png"_s, HttpFixtureServer::Response().withStatus(302).withHeader(
                                                   "Location", "http://" + otherName().toUtf8() + ":" + QByteArray::number(server->port()) + "/chart.png"));
    }

    void loopbackHttpLoads()
    {
        QCOMPARE(statusOf(server->url(u"/chart.png"_s)), u"ready"_s);
        QCOMPARE(server->requests().size(), 1);
    }

    void cleanup() { qunsetenv("SKYVANE_CHART_SERVER_BASE"); }

    // Each setting that names a host of images lets the engine reach that host, and no other
    // port of it.
    void onlyNamedHostsLoad_data()
    {
        QTest::addColumn<QByteArray>("setting");
        for (const char* name : {"DOCUMENT_REPOSITORY_BASE", "FIREBASE_STORAGE_BASE", "VIDEO_ARCHIVE_BASE",
                                 "VIDEO_ARCHIVE_ITEM_SERVER", "CHART_SERVER_BASE", "CODE_HOSTING_BASE",
                                 "CODE_HOSTING_RAW_HOST"})
            QTest::newRow(name) << QByteArray("SKYVANE_") + name;
    }
    void onlyNamedHostsLoad()
    {
        QFETCH(QByteArray, setting);
        qunsetenv("SKYVANE_CHART_SERVER_BASE");
        HttpFixtureServer named;
        named.addRoute("GET", u"/chart.png"_s,
                       HttpFixtureServer::Response().withHeader("Content-Type", "image/png").withBody(imageBytes(QSize(8, 8), Qt::red)));
        qputenv(setting.constData(), named.url(u"/docs/"_s).toEncoded());
        QCOMPARE(statusOf(named.url(u"/chart.png"_s)), u"ready"_s);
        QCOMPARE(statusOf(server->url(u"/chart.png"_s)), u"error"_s);
        QVERIFY(server->requests().isEmpty());
        qunsetenv(setting.constData());
        QCOMPARE(statusOf(named.url(u"/chart.png"_s)), u"error"_s);
        QCOMPARE(named.requests().size(), 1);
    }

    // An image named inside a text shown as plain text is never fetched, from any host.
    void imagesInsideTextsAreNotFetched()
    {
        QmlHarness harness;
        const QByteArray html = "<font color=\"#FFFFFF\">RWY 09/27 CLSD</font> TWY A <b>OPEN</b> <img src=\""
                                + server->url(u"/chart.png"_s).toEncoded() + "\">";
        QQuickItem* text = harness.setContent("import QtQuick\nText { textFormat: Text.PlainText }\n", {{u"text"_s, QString::fromUtf8(html)}});
        QVERIFY(text);
        // An image asked for after the text has been laid out: once it has come, the text's
        // own request would have arrived before it.
        QCOMPARE(statusOf(server->url(u"/sentinel.png"_s)), u"error"_s);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().path, u"/sentinel.png"_s);
        QCOMPARE(text->property("text").toString(), QString::fromUtf8(html));
    }

    void otherHttpIsRefusedUnsent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("asked for") << u"/chart.png"_s;
        QTest::newRow("redirected to") << u"/away.png"_s;
    }
    void otherHttpIsRefusedUnsent()
    {
        QFETCH(QString, path);
        const QString name = otherName();
        if (name.isEmpty())
            QSKIP("this machine's name does not lead to its loopback address");
        QUrl url = server->url(path);
        if (path == u"/chart.png"_s)
            url.setHost(name);
        QCOMPARE(statusOf(url), u"error"_s);
        for (const HttpFixtureServer::Request& request : server->requests())
            QVERIFY2(request.path != u"/chart.png"_s, "the refused address was fetched");
    }
};

SKYVANE_TEST_MAIN(QmlNetworkAccessTest)
#include "tst_qml_network_access.moc"
