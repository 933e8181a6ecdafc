#pragma once
#include "Notam.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

// One code of a search over several codes that got no full answer, and why.
struct NotamCodeFailure {
    QString code;    // "GMAD"
    QString reason;  // "Status Code: 503", "no answer within 20 s", ...
    bool operator==(const NotamCodeFailure&) const = default;
};

// What a search found: the NOTAMs in answer order and, over several codes, the codes that
// failed. A code that failed on a later page keeps the NOTAMs of its earlier pages.
struct NotamSearch {
    QList<Notam> notams;
    QList<NotamCodeFailure> failures;
};

// One page of one code's answer.
struct NotamPage {
    QList<Notam> notams;
    int totalPages = 1;
};

// Asks the FAA NOTAM API for the NOTAMs in force at ICAO locations. Every page of an answer
// is read. Nothing is kept between searches.
class NotamService {
public:
    struct Config {
        QString base;          // scheme and host; the path is fixed
        QString clientId;      // sent as the header client_id, never logged or shown
        QString clientSecret;  // sent as the header client_secret, never logged or shown
        std::chrono::milliseconds timeout{20000};  // for each request
    };

    static constexpr int kPageSize = 100;
    // A safety net against an answer that never stops announcing pages.
    static constexpr int kMaxPages = 50;

    // From the settings notam_api_base, notam_client_id and notam_client_secret.
    NotamService();
    explicit NotamService(Config config);
    // A search still running stops sending requests once its service is gone.
    ~NotamService();
    NotamService(const NotamService&) = delete;
    NotamService& operator=(const NotamService&) = delete;

    // The ICAO codes of free text: upper-cased, split at runs of blanks and commas, empty
    // parts and repeats dropped, in the order first seen.
    static QStringList normalisedCodes(const QString& text);

    // One code (or none): one search whose failure is thrown as AppException. Several codes:
    // one search per code, in order; a failing code is listed in NotamSearch::failures and
    // the others go on.
    QCoro::Task<NotamSearch> fetchNotams(QString text) const;

    // One page of an answer body; throws AppException when it cannot be read.
    static NotamPage readPage(const QByteArray& json);

private:
    Config m_config;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
