#pragma once
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// What the OPMET pages print: per code, "METAR" and/or "TAF" raw texts; `error` only when no
// airport gave any report and a request failed, or the fetch failed as a whole. `failures`
// holds each code's failed requests, so that the pages can name them.
struct OpmetResult {
    QHash<QString, QHash<QString, QString>> data;
    std::optional<QString> error;
    QHash<QString, QStringList> failures;
};

// The METAR and TAF of airports from CheckWX, both asked at once for every code.
class CheckWxClient {
public:
    CheckWxClient(QString apiKey, QString baseUrl);

    static constexpr std::chrono::milliseconds kLimit{20000};
    // Each request's whole exchange.
    void setLimit(std::chrono::milliseconds limit) { m_opmetLimit = limit; }

    // Never fails: failures end in the result.
    QCoro::Task<OpmetResult> fetchOpmets(QStringList icaos);

private:
    struct CodeReports {
        QHash<QString, QString> reports;  // "METAR", "TAF"
        QStringList failures;
    };
    QCoro::Task<CodeReports> fetchCode(QString code);

    QString m_apiKey;
    QString m_baseUrl;
    std::chrono::milliseconds m_opmetLimit = kLimit;
};
