#pragma once
#include "AvwxMetar.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// What one request to AVWX gave: the report, or why there is none.
template <typename Report> struct AvwxAnswer {
    std::optional<Report> report;
    // Why, in a few words for the card ("HTTP 401", "service injoignable", "réponse
    // illisible", "rapport trop long"); empty with a report.
    QString failure;

    explicit operator bool() const { return report.has_value(); }
};

// Reads the latest METAR and TAF of one station from the AVWX REST service. The base address
// and the token come from the settings avwx_base and avwx_token, read when the service is made.
// A fetch never fails: every failure is an answer without a report, said once in the log.
class AvwxService {
public:
    AvwxService();
    AvwxService(QString base, QString token);

    QCoro::Task<AvwxAnswer<AvwxMetar>> fetchMetar(QString station) const;
    QCoro::Task<AvwxAnswer<AvwxTaf>> fetchTaf(QString station) const;

    // <base>/api/<kind>/<station>?format=json&onfail=cache&options=summary%2Cinfo, the station
    // being one path segment whatever it holds.
    QUrl address(const QString& kind, const QString& station) const;

    // The station as it is asked for: trimmed and upper-cased.
    static QString normalised(const QString& station);

    // The JSON object of an answer's text; throws AvwxDecodeError when it is not one.
    static QJsonObject answerObject(const QString& text);

private:
    template <typename Report> QCoro::Task<AvwxAnswer<Report>> fetch(QString kind, QString station) const;

    QString m_base;   // without a trailing slash
    QString m_token;  // never logged
};
