#pragma once
#include "cloud/CloudDocuments.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

class CloudAuth;

// How often listeners read again, and how they wait after a passing failure.
struct FirestoreTimings {
    std::chrono::milliseconds pollInterval{30000};  // a listened document or collection is read again
    std::chrono::milliseconds firstRetry{1000};     // after the first passing failure; doubles after each
    std::chrono::milliseconds maxRetry{300000};
    std::chrono::milliseconds requestTimeout{30000};

    // The wait before the next try after `failures` passing failures in a row (>= 1).
    std::chrono::milliseconds retryDelay(int failures) const;
};

// The documents of a cloud project over the document service's REST API (v1):
// <base>/v1/projects/<projectId>/databases/(default)/documents/<path>, as the user whose ID
// token `auth` gives (no Authorization header when nobody is signed in; an answer 401 asks
// for a fresh token once and tries again). `base` must be https (http only on this machine).
// Listeners read at once, then every pollInterval and after every write of the program that
// touches them; the program's own writes show in their snapshots from the call on, until a
// read made after the write's answer carries them. A set with server-time fields goes as a
// commit of one write whose transforms set them to the service's time (REQUEST_TIME); until
// then the listeners show this machine's clock in their place. Writes without them go as a
// PATCH.
std::unique_ptr<CloudDocuments> createFirestoreDocuments(QUrl base, QString projectId, CloudAuth* auth,
                                                         FirestoreTimings timings = {});

// The readers of the service's answers that the documents above take.
namespace FirestoreAnswers {
// The error of an answer with an error status: {"error":{"code","status","message"}}.
DocumentError error(int status, const QByteArray& body);
// A document of an answer, named below `documentsName` ("projects/<id>/databases/(default)/documents");
// DocumentError("data-loss") when it cannot be read.
DocumentSnapshot document(const QString& documentsName, const QJsonValue& value);
} // namespace FirestoreAnswers
