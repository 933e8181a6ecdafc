/*
 * Fetches the NOTAMs of a list of codes, one code after another and page by page, and turns the
 * JSON into records. fetchNotams() splits the text and starts search(), which awaits fetchPage()
 * for each page; that passes the body to readPage(). Trouble is graded: an unreadable item is set
 * aside and counted, a code that fails is listed among several but thrown when it is alone, and an
 * empty setting stops the search before the first request. A flag shared with the service ends the
 * search once the service is destroyed.
 */
#include "NotamService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "platform/Http.h"
#include "platform/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kPath = u"/notamapi/v1/notams"_s;

// A request of one code that got no usable answer: the message for a search of one code,
// and the short reason listed beside the code in a search of several.
class FetchError : public AppException {
public:
    FetchError(QString message, QString reason) : AppException(std::move(message)), m_reason(std::move(reason)) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

FetchError badAnswer(const QString& what)
{
    return FetchError(u"The NOTAM service's answer could not be read: "_s + what, u"bad answer: "_s + what);
}

// The object under `key`; missing or null counts as empty.
QJsonObject objectOf(const QJsonObject& parent, const QString& key)
{
    const QJsonValue value = parent.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw AppException(u"\"%1\" is not an object"_s.arg(key));
    return value.toObject();
}

// The NOTAM of one answer item; throws AppException when it cannot be read.
Notam notamOf(const QJsonValue& item)
{
    // A null item passes as an empty object and gives a record of placeholders such as "No ID"; a
    // number or a string is refused.
    if (!item.isNull() && !item.isObject())
        throw AppException(u"it is not an object"_s);
    return Notam::fromJson(objectOf(objectOf(objectOf(item.toObject(), u"properties"_s), u"coreNOTAMData"_s), u"notam"_s));
}

} // namespace

NotamPage NotamService::readPage(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw badAnswer(u"it is not valid JSON"_s);
    if (!doc.isObject())
        throw badAnswer(u"it is not a JSON object"_s);
    const QJsonObject root = doc.object();

    NotamPage page;
    const QJsonValue items = root.value(u"items"_s);
    // A missing or null "items" is an empty page, but another type means the whole answer is not
    // understood.
    if (!items.isUndefined() && !items.isNull() && !items.isArray())
        throw badAnswer(u"\"items\" is not a list"_s);
    const QJsonArray list = items.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Caught item by item, so one unreadable NOTAM does not cost the rest of the page. The
        // position in the reason counts from 1.
        try {
            page.notams.append(notamOf(list.at(i)));
        } catch (const AppException& e) {
            page.setAside.append(u"item %1: %2"_s.arg(QString::number(i + 1), e.message()));
        }
    }

    const QJsonValue total = root.value(u"totalPages"_s);
    if (!total.isUndefined() && !total.isNull()) {
        if (!total.isDouble())
            throw badAnswer(u"\"totalPages\" is not a number"_s);
        // Bounded while still a double, since converting one beyond the range of int is undefined.
        // The upper bound is one above kMaxPages so that search() can tell a cut-off result from
        // one that just fits: 0 becomes 1, and a million becomes kMaxPages + 1 if that is smaller.
        page.totalPages = int(qBound(1.0, total.toDouble(), double(NotamService::kMaxPages + 1)));
    }
    return page;
}

namespace {

QString seconds(std::chrono::milliseconds time)
{
    // 1500 ms gives "1.5" and 30000 ms gives "30".
    return QString::number(double(time.count()) / 1000.0);
}

// The body of a refused answer, as it may be shown: without the credentials, should the
// service echo them.
QString withoutCredentials(QString text, const NotamService::Config& config)
{
    // The secret goes first: if it contained the id, replacing the id first would break it up and
    // leave the remainder readable. Empty values are skipped, because replacing an empty string
    // inserts the asterisks between the characters.
    for (const QString& secret : {config.clientSecret, config.clientId})
        if (!secret.isEmpty())
            text.replace(secret, u"***"_s);
    return text;
}

QUrl pageAddress(const NotamService::Config& config, const QString& code, int pageNum)
{
    QString base = config.base.trimmed();
    // kPath begins with a slash, so those at the end of the base are dropped to avoid doubling it.
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + kPath);
    // Every value is percent-encoded, so nothing typed can add a parameter.
    QString query = u"icaoLocation="_s + QString::fromLatin1(QUrl::toPercentEncoding(code))
                    + u"&responseFormat=geoJson&pageSize="_s + QString::number(NotamService::kPageSize);
    if (pageNum > 1)
        query += u"&pageNum="_s + QString::number(pageNum);
    // The query is already encoded; strict mode takes it as it stands instead of repairing it.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

// The parameters are taken by value because the coroutine frame must own them across the wait;
// references could dangle by then.
QCoro::Task<NotamPage> fetchPage(NotamService::Config config, QString code, int pageNum)
{
    QNetworkRequest request(pageAddress(config, code, pageNum));
    request.setRawHeader("client_id", config.clientId.toUtf8());
    request.setRawHeader("client_secret", config.clientSecret.toUtf8());
    request.setRawHeader("Accept", "application/json");

    Http::Options options;
    options.timeout = config.timeout;
    // 20 MiB, or 20,971,520 bytes, for one page and not for the whole search.
    options.maxBytes = 20LL * 1024 * 1024;
    Http::Response response;
    try {
        response = co_await Http::get(std::move(request), options);
    } catch (const Http::Error& e) {
        // The client's own texts name the address; these name none of the settings.
        switch (e.kind()) {
        case Http::Error::Kind::Timeout:
            throw FetchError(u"No answer from the NOTAM service within %1 s."_s.arg(seconds(config.timeout)),
                             u"no answer within %1 s"_s.arg(seconds(config.timeout)));
        case Http::Error::Kind::Refused:
            throw FetchError(u"The NOTAM service address is refused: only https reaches the network."_s,
                             u"address refused (https only)"_s);
        case Http::Error::Kind::TooLarge:
            throw FetchError(u"The NOTAM service's answer is too large."_s, u"answer too large"_s);
        case Http::Error::Kind::Network:
            // Leaves the switch for the general network message below.
            break;
        }
        throw FetchError(u"The NOTAM service could not be reached (network error)."_s, u"network error"_s);
    }
    // The body goes only into the message for a single code; the reason listed among several codes
    // holds just the status.
    if (response.status != 200)
        throw FetchError(u"Failed to load NOTAMs. Status Code: %1, Body: %2"_s.arg(response.status).arg(withoutCredentials(response.text(), config)),
                         u"Status Code: %1"_s.arg(response.status));
    // An unreadable page throws FetchError from readPage(), so it counts against its code like a
    // failed request.
    co_return NotamService::readPage(response.text().toUtf8());
}

// Fails, naming the setting, when one the service needs is empty.
void checkConfig(const NotamService::Config& config)
{
    const std::pair<const QString*, const char*> needed[] = {
        {&config.base, "notam_api_base"}, {&config.clientId, "notam_client_id"}, {&config.clientSecret, "notam_client_secret"}};
    // The first empty setting in the order above is the one named; one of spaces alone counts as
    // empty.
    for (const auto& [value, name] : needed)
        if (value->trimmed().isEmpty())
            throw AppException(u"The NOTAM service is not set up: the setting %1 is empty."_s.arg(QLatin1String(name)));
}

// Counts the NOTAMs of `code` that a page could not give, each said in the log (the reasons
// name fields, never their values).
void setAside(NotamSearch& found, const QString& code, int pageNum, const QStringList& reasons)
{
    if (reasons.isEmpty())
        return;
    for (const QString& reason : reasons)
        qCWarning(lcNotam).noquote() << u"%1: page %2, a NOTAM set aside: %3"_s.arg(code, QString::number(pageNum), reason);
    // Each code has one entry over all its pages: two set aside on page 1 and one on page 2 give a
    // count of 3.
    const auto same = std::find_if(found.setAside.begin(), found.setAside.end(),
                                   [&](const NotamsSetAside& entry) { return entry.code == code; });
    if (same != found.setAside.end())
        same->count += int(reasons.size());
    else
        found.setAside.append({code, int(reasons.size())});
}

// The arguments are copies held by the frame, and alive is shared, so it can still be read after
// the service is destroyed.
QCoro::Task<NotamSearch> search(NotamService::Config config, QStringList codes, std::shared_ptr<bool> alive)
{
    // Stands outside the try below, so a missing setting ends the whole search instead of being
    // listed once per code.
    checkConfig(config);
    // One code, or none: the service is asked for the empty location.
    const bool perCode = codes.size() > 1;
    if (codes.isEmpty())
        codes.append(QString());
    NotamSearch found;
    for (const QString& code : std::as_const(codes)) {
        try {
            for (int pageNum = 1;; ++pageNum) {
                // Tested before each request; a page already being fetched is still awaited and
                // added before the next test.
                if (!*alive)
                    co_return found;  // the step has closed: nobody waits for the rest
                const NotamPage page = co_await fetchPage(config, code, pageNum);
                found.notams.append(page.notams);
                setAside(found, code, pageNum, page.setAside);
                qCDebug(lcNotam).noquote() << u"%1: page %2 of %3, %4 NOTAM(s)"_s.arg(code).arg(pageNum).arg(page.totalPages).arg(page.notams.size());
                // Comes before the limit test, so a code with exactly kMaxPages pages ends without
                // the warning.
                if (pageNum >= page.totalPages)
                    break;
                if (pageNum >= NotamService::kMaxPages) {
                    qCWarning(lcNotam).noquote() << u"%1: only the first %2 pages are read"_s.arg(code).arg(NotamService::kMaxPages);
                    break;
                }
            }
        } catch (const FetchError& e) {
            qCWarning(lcNotam).noquote() << u"%1: %2"_s.arg(code, e.reason());
            // A bare throw keeps the FetchError, so the caller gets its full message and not the
            // short reason.
            if (!perCode)
                throw;
            // Pages read before the failure stay in the result: if page 3 fails, the NOTAMs of
            // pages 1 and 2 are returned and the code is listed as failed too.
            found.failures.append({code, e.reason()});
        }
    }
    co_return found;
}

} // namespace

// The settings are read once, here; a search uses the values from when the service was built.
NotamService::NotamService()
    : NotamService(Config{Settings::value(u"notam_api_base"_s), Settings::value(u"notam_client_id"_s),
                          Settings::value(u"notam_client_secret"_s)})
{
}

NotamService::NotamService(Config config) : m_config(std::move(config)) {}

// A running search holds the same flag and stops before its next request.
NotamService::~NotamService()
{
    *m_alive = false;
}

QStringList NotamService::normalisedCodes(const QString& text)
{
    // The Unicode option lets \s match spaces beyond ASCII, such as the no-break space in pasted
    // text.
    static const QRegularExpression separators(u"[\\s,]+"_s, QRegularExpression::UseUnicodePropertiesOption);
    QStringList codes;
    QSet<QString> seen;
    for (const QString& part : text.toUpper().split(separators, Qt::SkipEmptyParts))
        if (!seen.contains(part)) {
            seen.insert(part);
            codes.append(part);
        }
    return codes;
}

// A list already normalised and joined with commas comes out unchanged, so a caller may pass
// either that or raw text.
QCoro::Task<NotamSearch> NotamService::fetchNotams(QString text) const
{
    // The frame keeps copies: the search does not reach back into this service.
    return search(m_config, normalisedCodes(text), m_alive);
}
