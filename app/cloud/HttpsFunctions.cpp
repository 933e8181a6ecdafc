#include "HttpsFunctions.h"

#include "platform/Http.h"
#include "platform/Settings.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QUrl HttpsFunctions::endpointUrl(const QString& endpoint)
{
    const QString region = Settings::value(u"functions_region"_s);
    // The functions belong to the cloud project unless a project of their own is set.
    QString project = Settings::value(u"functions_project_id"_s).trimmed();
    if (project.isEmpty())
        project = Settings::value(u"firebase_project_id"_s).trimmed();
    const QString emulator = Settings::value(u"functions_emulator_host"_s).trimmed();
    if (!emulator.isEmpty())
        return QUrl(u"http://"_s + emulator + u'/' + project + u'/' + region + u'/' + endpoint);
    return QUrl(u"https://"_s + region + u'-' + project + u'.' + Settings::value(u"functions_domain"_s) + u'/' + endpoint);
}

QCoro::Task<FunctionResponse> HttpsFunctions::post(QString endpoint, QByteArray body, QString idToken)
{
    QNetworkRequest request(endpointUrl(endpoint));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("Authorization", "Bearer " + idToken.toUtf8());
    // The functions answer in their own time; the limit only frees a connection nobody hears.
    Http::Options options;
    options.timeout = 120s;
    const Http::Response response = co_await Http::send("POST", request, body, options);
    co_return FunctionResponse{response.status, response.body};
}
