#include "QmlNetworkAccess.h"

#include "Http.h"
#include "Settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {

bool isNetwork(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

// The hosts the settings name for what the screens show: documents, stored files, videos,
// charts and code hosting. An address found anywhere else (inside a text, say) is not one.
bool isNamedHost(const QUrl& url)
{
    static const QStringList names{u"document_repository_base"_s, u"firebase_storage_base"_s,
                                   u"video_archive_base"_s,       u"video_archive_item_server"_s,
                                   u"chart_server_base"_s,        u"code_hosting_base"_s,
                                   u"code_hosting_raw_host"_s};
    for (const QString& name : names)
        if (Http::isAtBase(url, QUrl(Settings::value(name))))
            return true;
    return false;
}

bool isAllowed(const QUrl& url)
{
    return Http::isAllowed(url) && isNamedHost(url);
}

class RuledManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* outgoing) override
    {
        QNetworkRequest request = original;
        // An address the rules refuse becomes one no protocol serves: the reply fails at once.
        if (isNetwork(request.url()) && !isAllowed(request.url()))
            request.setUrl(QUrl(u"refused:"_s + Http::redacted(request.url())));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoing);
        connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
            if (isAllowed(target))
                emit reply->redirectAllowed();
            else
                reply->abort();
        });
        return reply;
    }
};

} // namespace

QNetworkAccessManager* QmlNetworkAccess::create(QObject* parent)
{
    return new RuledManager(parent);
}

QmlNetworkAccess* QmlNetworkAccess::instance()
{
    static QmlNetworkAccess factory;
    return &factory;
}
