#pragma once
// A loopback stand-in for the FAA NOTAM API: per location, NOTAMs served in pages as the
// service does (items[].properties.coreNOTAMData.notam, with totalCount, pageNum, pageSize and
// totalPages), and canned answers for the codes or pages a test makes fail.
#include "HttpFixtureServer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

class NotamApiFixture {
public:
    static inline const QString kPath = QStringLiteral("/notamapi/v1/notams");
    // Credentials of the forms the service uses.
    static inline const QString kClientId = QStringLiteral("3f9c2a7b1e4d8f6a0b5c9e2d7a1f4b8c");
    static inline const QString kClientSecret = QStringLiteral("9A3fC7e1B5d2F8a6E4c0D9b3A7f1C5e2");

    HttpFixtureServer server;
    // The "notam" objects of each location, in answer order.
    QHash<QString, QList<QJsonObject>> notams;
    // A canned answer for a location, on every page (page 0) or on one page.
    QHash<std::pair<QString, int>, HttpFixtureServer::Response> answers;
    // The wait before answering a location.
    QHash<QString, int> delaysMs;
    // The answers of a location held until the test opens its gate.
    QHash<QString, std::shared_ptr<HttpGate>> gates;
    // The Content-Type of the pages served.
    QByteArray contentType = "application/json";
    // The milliseconds since the fixture started at which each request arrived.
    QList<qint64> arrivals;

    NotamApiFixture()
    {
        clock.start();
        server.addHandler("GET", kPath, [this](const HttpFixtureServer::Request& request) { return answer(request); });
    }

    // The base address of the service, as the setting notam_api_base holds it.
    QString base() const { return server.url(QStringLiteral("/")).toString(); }

    // One NOTAM of a location, numbered n.
    static QJsonObject notam(const QString& location, int n, const QString& text = {})
    {
        return {{QStringLiteral("id"), QStringLiteral("NOTAM_%1_%2").arg(location).arg(n)},
                {QStringLiteral("series"), QStringLiteral("A")},
                {QStringLiteral("number"), QStringLiteral("%1/26").arg(n, 4, 10, QLatin1Char('0'))},
                {QStringLiteral("text"), text.isEmpty() ? QStringLiteral("%1 NOTAM %2: TWY B CLSD").arg(location).arg(n) : text},
                {QStringLiteral("icaoLocation"), location},
                {QStringLiteral("classification"), QStringLiteral("INTL")}};
    }

    // count NOTAMs of a location, numbered from 1.
    void add(const QString& location, int count)
    {
        for (int n = 1; n <= count; ++n)
            notams[location].append(notam(location, n));
    }

    // The body of one page.
    static QByteArray page(const QList<QJsonObject>& items, int pageNum, int pageSize, int totalCount, int totalPages)
    {
        QJsonArray array;
        for (const QJsonObject& notam : items)
            array.append(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("Feature")},
                {QStringLiteral("properties"), QJsonObject{{QStringLiteral("coreNOTAMData"), QJsonObject{{QStringLiteral("notam"), notam}}}}},
                {QStringLiteral("geometry"), QJsonValue::Null}});
        const QJsonObject body{{QStringLiteral("pageSize"), pageSize},
                               {QStringLiteral("pageNum"), pageNum},
                               {QStringLiteral("totalCount"), totalCount},
                               {QStringLiteral("totalPages"), totalPages},
                               {QStringLiteral("items"), array}};
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }

    static QString locationOf(const HttpFixtureServer::Request& request)
    {
        return request.query.queryItemValue(QStringLiteral("icaoLocation"), QUrl::FullyDecoded);
    }

    QStringList requestedLocations() const
    {
        QStringList out;
        for (const HttpFixtureServer::Request& request : server.requests())
            out.append(locationOf(request));
        return out;
    }

private:
    QElapsedTimer clock;

    HttpFixtureServer::Response answer(const HttpFixtureServer::Request& request)
    {
        arrivals.append(clock.elapsed());
        const QString location = locationOf(request);
        const int pageNum = qMax(1, request.query.queryItemValue(QStringLiteral("pageNum")).toInt());
        const int delay = delaysMs.value(location);
        const std::shared_ptr<HttpGate> gate = gates.value(location);
        if (answers.contains({location, pageNum}))
            return answers.value({location, pageNum}).withHeaderDelay(delay).heldBy(gate);
        if (answers.contains({location, 0}))
            return answers.value({location, 0}).withHeaderDelay(delay).heldBy(gate);
        const int pageSize = qMax(1, request.query.queryItemValue(QStringLiteral("pageSize")).toInt());
        const QList<QJsonObject> all = notams.value(location);
        const int totalPages = qMax(1, int((all.size() + pageSize - 1) / pageSize));
        const QList<QJsonObject> items = all.mid(qsizetype(pageNum - 1) * pageSize, pageSize);
        HttpFixtureServer::Response response;
        if (!contentType.isEmpty())
            response = response.withHeader("Content-Type", contentType);
        return response.withBody(page(items, pageNum, pageSize, int(all.size()), totalPages))
            .withHeaderDelay(delay)
            .heldBy(gate);
    }
};
