/*
 * Asks the AVWX service for one report and turns what comes back into an AvwxAnswer. fetchMetar
 * and fetchTaf share the coroutine fetch, which normalises the station, turns away texts that
 * cannot name one, builds the address, waits for the HTTP answer and decodes it through
 * answerObject and the report's fromJson. When a request goes wrong, the details are logged and
 * the caller gets a few words for the card.
 */
#include "AvwxService.h"

#include "core/Logging.h"
#include "platform/Http.h"
#include "platform/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One path segment: every reserved character escaped.
QByteArray pathSegment(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

// Dots alone would stand for "." or ".." in the path, escaped or not (addresses are
// normalised on the way), and name no station.
bool onlyDots(const QString& station)
{
    // True for an empty text as well, which fetch has turned away before it asks.
    return std::all_of(station.begin(), station.end(), [](QChar c) { return c == u'.'; });
}

} // namespace

QJsonObject AvwxService::answerObject(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Both failures here become AvwxDecodeError, which fetch reports as an unreadable answer.
    if (error.error != QJsonParseError::NoError)
        throw AvwxDecodeError(("invalid JSON: " + error.errorString()).toStdString());
    if (!document.isObject())
        throw AvwxDecodeError("the answer is not a JSON object");
    return document.object();
}

AvwxService::AvwxService() : AvwxService(Settings::value(u"avwx_base"_s), Settings::value(u"avwx_token"_s)) {}

AvwxService::AvwxService(QString base, QString token) : m_base(std::move(base)), m_token(std::move(token))
{
    // address() adds its own slash, so a base ending in one or more would give "//api".
    while (m_base.endsWith(u'/'))
        m_base.chop(1);
}

QString AvwxService::normalised(const QString& station)
{
    // Stations are listed, compared and requested in this form, so " lfpg " and "LFPG" are one
    // station.
    return station.trimmed().toUpper();
}

QUrl AvwxService::address(const QString& kind, const QString& station) const
{
    // The address is put together already escaped, and fromEncoded keeps the escapes: "LF/PG"
    // becomes "LF%2FPG" and stays one segment. The base goes in as it is, so it has to be valid
    // URL text itself.
    const QByteArray encoded = m_base.toUtf8() + "/api/" + kind.toUtf8() + '/' + pathSegment(station)
                               + "?format=json&onfail=cache&options=summary%2Cinfo";
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

// The parameters are taken by value because the coroutine can outlive the call that started it.
// `kind` is the path segment and, upper-cased, part of the log label. After the wait the body uses
// locals and static functions, not m_base or m_token.
template <typename Report>
QCoro::Task<AvwxAnswer<Report>> AvwxService::fetch(QString kind, QString station) const
{
    station = normalised(station);
    if (station.isEmpty())
        co_return AvwxAnswer<Report>{std::nullopt, u"no station"_s};
    const QString label = u"AVWX "_s + kind.toUpper() + u' ' + station;
    if (onlyDots(station)) {
        qCWarning(lcWeather).noquote() << label + u" error: not a station"_s;
        co_return AvwxAnswer<Report>{std::nullopt, u"not a station"_s};
    }
    // The card tells why in a few words; the log has the details.
    QString failure;
    QString shown;
    try {
        QNetworkRequest request(address(kind, station));
        request.setRawHeader("Authorization", "Token " + m_token.toUtf8());
        const Http::Response response = co_await Http::get(std::move(request));
        // Any other status is a failure, even another 2xx. The answer carries the number alone, as
        // in "HTTP 401"; the body goes to the log.
        if (response.status != 200) {
            qCWarning(lcWeather).noquote() << label + u" failed: "_s + QString::number(response.status) + u' '
                                                  + response.text();
            co_return AvwxAnswer<Report>{std::nullopt, u"HTTP "_s + QString::number(response.status)};
        }
        // Decoding stays inside the try, so that its exceptions become answers too.
        co_return AvwxAnswer<Report>{Report::fromJson(answerObject(response.text())), {}};
    } catch (const Http::Error& e) {
        failure = e.message();
        shown = e.kind() == Http::Error::Kind::Timeout    ? u"pas de réponse à temps"_s
                : e.kind() == Http::Error::Kind::Refused  ? u"adresse refusée"_s
                : e.kind() == Http::Error::Kind::TooLarge ? u"réponse trop longue"_s
                                                          : u"service injoignable"_s;
    } catch (const AvwxTooLong& e) {
        // AvwxTooLong is also a std::exception, so its handler has to stand before the general
        // one, or the card would say "réponse illisible".
        failure = QString::fromUtf8(e.what());
        shown = u"rapport trop long"_s;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        shown = u"réponse illisible"_s;
    }
    qCWarning(lcWeather).noquote() << label + u" error: "_s + failure;
    co_return AvwxAnswer<Report>{std::nullopt, shown};
}

QCoro::Task<AvwxAnswer<AvwxMetar>> AvwxService::fetchMetar(QString station) const
{
    return fetch<AvwxMetar>(u"metar"_s, std::move(station));
}

QCoro::Task<AvwxAnswer<AvwxTaf>> AvwxService::fetchTaf(QString station) const
{
    return fetch<AvwxTaf>(u"taf"_s, std::move(station));
}
