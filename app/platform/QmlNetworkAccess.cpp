#include "QmlNetworkAccess.h"

#include "Http.h"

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

class RuledManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* outgoing) override
    {
        QNetworkRequest request = original;
        // An address the rules refuse becomes one no protocol serves: the reply fails at once.
        if (isNetwork(request.url()) && !Http::isAllowed(request.url()))
            request.setUrl(QUrl(u"refused:"_s + Http::redacted(request.url())));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoing);
        connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
            if (Http::isAllowed(target))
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
