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

// A code some of whose NOTAMs could not be read: they are left out, and the step says how many.
struct NotamsSetAside {
    QString code;
    int count = 0;
    bool operator==(const NotamsSetAside&) const = default;
};

// What a search found: the NOTAMs in answer order, over several codes the codes that failed,
// and the codes whose answer held NOTAMs that could not be read. A code that failed on a later
// page keeps the NOTAMs of its earlier pages.
struct NotamSearch {
    QList<Notam> notams;
    QList<NotamCodeFailure> failures;
    QList<NotamsSetAside> setAside;
};

// One page of one code's answer.
struct NotamPage {
    QList<Notam> notams;
    // Why each item that could not be read was left out ("item 3: ..."); the others are kept.
    QStringList setAside;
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

    // One page of an answer body. An item that cannot be read (not an object, a field that is
    // not text or is too long) is set aside alone; a page that is not a JSON object, or whose
    // "items" is not a list, throws AppException.
    static NotamPage readPage(const QByteArray& json);

private:
    Config m_config;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
