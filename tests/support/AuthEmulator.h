#pragma once
// The Firebase Authentication emulator at FIREBASE_AUTH_EMULATOR_HOST (host:port), for the
// project GCLOUD_PROJECT, as `firebase emulators:exec` sets them for the tests it runs. What a
// test arranges (accounts, roles, disabled users, revoked sessions, the project's e-mail
// privacy) goes through the emulator's own and the administrator REST calls.
#include "AwaitTask.h"
#include "cloud/firebase/FirebaseCloud.h"
#include "platform/Http.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QtTest>
#include <optional>

class AuthEmulator {
public:
    // The emulator the environment names, or none.
    static std::optional<AuthEmulator> fromEnvironment()
    {
        const QString host = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST").trimmed();
        if (host.isEmpty())
            return std::nullopt;
        const QString project = qEnvironmentVariable("GCLOUD_PROJECT", QStringLiteral("demo-skyvane"));
        return AuthEmulator(host, project);
    }

    // `base` with its authentication and token services on the emulator.
    FirebaseEndpoints endpoints(FirebaseEndpoints base) const
    {
        base.projectId = m_project;
        base.authBase = url(QStringLiteral("/identitytoolkit.googleapis.com"));
        base.tokenBase = url(QStringLiteral("/securetoken.googleapis.com"));
        return base;
    }

    // No account left, and the project's e-mail privacy as asked.
    void reset(bool enumerationProtection)
    {
        call("DELETE", emulator(QStringLiteral("/accounts")), {});
        call("PATCH", emulator(QStringLiteral("/config")),
             QJsonObject{{QStringLiteral("emailPrivacyConfig"),
                          QJsonObject{{QStringLiteral("enableImprovedEmailPrivacy"), enumerationProtection}}}});
    }

    QString addAccount(const QString& email, const QString& password, bool admin = false)
    {
        const QString uid = call("POST", admin_(QStringLiteral("/accounts")),
                                 {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
                                .value(QStringLiteral("localId"))
                                .toString();
        if (admin)
            update(uid, {{QStringLiteral("customAttributes"), QStringLiteral(R"({"roles":{"admin":true}})")}});
        return uid;
    }
    std::optional<QString> uidOf(const QString& email)
    {
        const QJsonArray users = call("POST", admin_(QStringLiteral("/accounts:lookup")),
                                      {{QStringLiteral("email"), QJsonArray{email}}})
                                     .value(QStringLiteral("users"))
                                     .toArray();
        if (users.isEmpty())
            return std::nullopt;
        return users.first().toObject().value(QStringLiteral("localId")).toString();
    }
    bool hasAccount(const QString& uid)
    {
        return !call("POST", admin_(QStringLiteral("/accounts:lookup")), {{QStringLiteral("localId"), QJsonArray{uid}}})
                    .value(QStringLiteral("users"))
                    .toArray()
                    .isEmpty();
    }
    void setDisabled(const QString& uid, bool disabled) { update(uid, {{QStringLiteral("disableUser"), disabled}}); }
    void removeAccount(const QString& uid)
    {
        call("POST", admin_(QStringLiteral("/accounts:delete")), {{QStringLiteral("localId"), uid}});
    }
    // The sessions begun so far end, as the administrator SDK's revocation does (validSince
    // counts whole seconds: the next one, so that a session of this second ends too).
    void revokeRefreshTokens(const QString& uid)
    {
        update(uid, {{QStringLiteral("validSince"), QString::number(QDateTime::currentSecsSinceEpoch() + 1)}});
    }
    // The addresses password-reset messages went to.
    QStringList resetEmails()
    {
        QStringList emails;
        const QJsonArray codes = call("GET", emulator(QStringLiteral("/oobCodes")), {}).value(QStringLiteral("oobCodes")).toArray();
        for (const QJsonValue& code : codes)
            if (code.toObject().value(QStringLiteral("requestType")).toString() == QStringLiteral("PASSWORD_RESET"))
                emails.append(code.toObject().value(QStringLiteral("email")).toString());
        return emails;
    }

private:
    AuthEmulator(QString host, QString project) : m_host(std::move(host)), m_project(std::move(project)) {}

    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://") + m_host + path); }
    QUrl emulator(const QString& path) const
    {
        return url(QStringLiteral("/emulator/v1/projects/") + m_project + path);
    }
    QUrl admin_(const QString& path) const
    {
        return url(QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/") + m_project + path);
    }
    void update(const QString& uid, QJsonObject fields)
    {
        fields.insert(QStringLiteral("localId"), uid);
        call("POST", admin_(QStringLiteral("/accounts:update")), fields);
    }
    // One call; a refusal fails the test that made it.
    QJsonObject call(const QByteArray& method, const QUrl& address, const QJsonObject& body)
    {
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", "Bearer owner");  // the emulator's administrator
        QByteArray bytes;
        if (method != "GET" && method != "DELETE") {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
        }
        const Http::Response response = awaitTask(Http::send(method, request, bytes));
        if (!response.ok())
            qWarning("auth emulator: %s %s answered %d: %s", method.constData(), qPrintable(address.path()),
                     response.status, response.body.constData());
        return QJsonDocument::fromJson(response.body).object();
    }

    QString m_host;
    QString m_project;
};
