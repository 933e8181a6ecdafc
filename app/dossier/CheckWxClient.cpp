/*
 * Fetches METAR and TAF texts for a list of airport codes and gathers reports and failures into
 * one result. fetchOpmets starts fetchCode for the whole list before awaiting anything, and
 * fetchCode starts both of its requests the same way, so the exchanges overlap. Errors travel as
 * text: getQuietly turns exceptions into a sentence, fetchCode sorts the answers into reports and
 * failures, and fetchOpmets merges them per code.
 */
#include "CheckWxClient.h"

#include "CheckWxAnswer.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "core/UserMessage.h"
#include "platform/Http.h"

using namespace Qt::StringLiterals;

namespace {

// The second member stays empty on success; fetchCode relies on this to tell a failure from an
// answer. The parameters are copies because the coroutine outlives the lambda call that starts it.
QCoro::Task<std::pair<Http::Response, QString>> getQuietly(QNetworkRequest request, Http::Options options)
{
    std::pair<Http::Response, QString> answer;
    try {
        answer.first = co_await Http::get(request, options);
    } catch (const Http::Error&) {
        // The page reads a sentence; the address goes to the log.
        answer.second = UserMessage::of(std::current_exception(), lcDossier(), UserMessage::Language::English);
    } catch (const std::exception& e) {
        answer.second = QString::fromUtf8(e.what());
    }
    co_return answer;
}

} // namespace

CheckWxClient::CheckWxClient(QString apiKey, QString baseUrl) : m_apiKey(std::move(apiKey)), m_baseUrl(std::move(baseUrl))
{
    // The path is joined with its own slash, so "host/api//" is cut to "host/api" first.
    while (m_baseUrl.endsWith(u'/'))
        m_baseUrl.chop(1);
}

QCoro::Task<CheckWxClient::CodeReports> CheckWxClient::fetchCode(QString code)
{
    CodeReports out;
    const auto request = [&](const QString& kind) {
        QNetworkRequest r(QUrl(m_baseUrl + u'/' + kind + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(code))
                               + u"/decoded"_s));
        r.setRawHeader("X-API-Key", m_apiKey.toUtf8());
        r.setRawHeader("Accept", "application/json");
        Http::Options options;
        options.timeout = m_opmetLimit;
        options.maxBytes = 2 * 1024 * 1024;
        return getQuietly(r, options);
    };
    // QCoro tasks start when called, so both requests are under way before the first co_await.
    auto metar = request(u"metar"_s);
    auto taf = request(u"taf"_s);
    std::pair<Http::Response, QString> answers[2];
    answers[0] = co_await std::move(metar);
    answers[1] = co_await std::move(taf);
    const QString kinds[] = {u"METAR"_s, u"TAF"_s};
    for (int i = 0; i < 2; ++i) {
        const auto& [response, error] = answers[i];
        try {
            if (!error.isEmpty())
                throw AppException(error);
            // A status other than 200 is noted and the loop goes on: a 404 for the METAR still
            // lets the TAF through.
            if (response.status != 200) {
                out.failures.append(kinds[i] + u" for "_s + code + u": "_s + QString::number(response.status));
                continue;
            }
            const QString raw = CheckWxAnswer::reportText(response.body);
            if (raw.isEmpty()) {
                qCInfo(lcDossier).noquote() << u"[PDF] OPMET: "_s + kinds[i] + u" empty for "_s + code;
                continue;
            }
            out.reports.insert(kinds[i], raw);
        } catch (const AppException& e) {
            qCWarning(lcDossier).noquote() << u"[PDF] OPMET: "_s + kinds[i] + u" for "_s + code + u" refused: "_s + e.message();
            out.failures.append(u"OPMET "_s + code + u" error: "_s + e.message());
            break;  // this code's later report is not handled
        }
    }
    co_return out;
}

QCoro::Task<OpmetResult> CheckWxClient::fetchOpmets(QStringList icaos)
{
    OpmetResult result;
    QStringList failures;
    try {
        std::vector<QCoro::Task<CodeReports>> pending;
        for (const QString& code : icaos)
            pending.push_back(fetchCode(code));
        for (size_t i = 0; i < pending.size(); ++i) {
            CodeReports reports = co_await std::move(pending[i]);
            // Tasks were queued in the order of icaos, so index i names the code that this answer
            // belongs to.
            const QString& code = icaos.at(qsizetype(i));
            if (!reports.reports.isEmpty())
                result.data.insert(code, reports.reports);
            if (!reports.failures.isEmpty()) {
                result.failures[code] += reports.failures;
                failures += reports.failures;
            }
        }
        // One report from any airport is enough to leave error unset; the failures then show only
        // per code.
        if (!failures.isEmpty() && result.data.isEmpty())
            result.error = failures.join(u'\n');
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    co_return result;
}
