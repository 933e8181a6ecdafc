/*
 * Turns the question bank's JSON into a QcmBank. loadQuestions() reads the asset on a worker and
 * passes the bytes to parse(), which walks the categories and has readQuestion() check and convert
 * each entry. The ordered JSON type keeps the categories in file order, where nlohmann's default
 * type would sort them by name. Faults of structure throw and end the whole parse; only texts that
 * are too long are skipped.
 */
#include "QcmQuestionService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/OnWorker.h"

#include <QFile>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// Names the place of a fault for messages, counting from 1: index 0 of "Meteo" reads "Meteo",
// question 1, with the name in quotes.
QString where(const std::string& category, size_t index)
{
    return u"\""_s + qs(category) + u"\", question "_s + QString::number(index + 1);
}

QcmQuestion readQuestion(const std::string& category, size_t index, const Json& element)
{
    if (!element.is_object())
        throw AppException(where(category, index) + u": not an object"_s);
    // Returns a reference into the element, so nothing is copied; it is valid while the parsed
    // document lives.
    const auto member = [&](const char* key) -> const Json& {
        const auto it = element.find(key);
        if (it == element.end())
            throw AppException(where(category, index) + u": \""_s + QLatin1StringView(key) + u"\" is missing"_s);
        return *it;
    };
    QcmQuestion q;
    q.category = qs(category);
    const Json& text = member("question");
    if (!text.is_string())
        throw AppException(where(category, index) + u": \"question\" is not a text"_s);
    q.question = qs(text.get<std::string>());
    const Json& options = member("options");
    if (!options.is_array())
        throw AppException(where(category, index) + u": \"options\" is not a list"_s);
    for (const Json& o : options) {
        if (!o.is_string())
            throw AppException(where(category, index) + u": an option is not a text"_s);
        q.options.append(qs(o.get<std::string>()));
    }
    const Json& correct = member("correctOptionIndex");
    // 2.0 is a real number, not an integer.
    if (!correct.is_number_integer())
        throw AppException(where(category, index) + u": \"correctOptionIndex\" is not an integer"_s);
    const auto value = correct.get<long long>();
    // Tested in the wider type before the conversion to int, which could change a larger value.
    if (value < INT_MIN || value > INT_MAX)
        throw AppException(where(category, index) + u": \"correctOptionIndex\" is out of range"_s);
    q.correctOptionIndex = int(value);
    return q;
}

} // namespace

QcmBank QcmQuestionService::parse(const QByteArray& json)
{
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        throw AppException(u"The question bank is not JSON: "_s + QString::fromUtf8(e.what()));
    }
    if (!root.is_object())
        throw AppException(u"The question bank is not an object of categories"_s);
    QcmBank bank;
    bank.reserve(qsizetype(root.size()));
    for (const auto& [name, questions] : root.items()) {
        if (!questions.is_array())
            throw AppException(u"The category \""_s + qs(name) + u"\" is not a list"_s);
        // A text too long to lay out is set aside, its category or question alone.
        const QString category = qs(name);
        // Tested before the questions are read, so a fault inside a category that is set aside
        // does not throw.
        if (category.size() > QcmQuestion::kMaxTextLength) {
            qCWarning(lcTraining).noquote() << u"A category of the question bank is set aside: its name is %1 characters long, over the %2 it may hold"_s
                                                   .arg(category.size()).arg(QcmQuestion::kMaxTextLength);
            continue;
        }
        QList<QcmQuestion> list;
        list.reserve(qsizetype(questions.size()));
        // The index counts positions in the file, including questions set aside, so a message
        // points to the right entry.
        for (size_t i = 0; i < questions.size(); ++i) {
            QcmQuestion q = readQuestion(name, i, questions[i]);
            if (const QString fault = q.boundsFault(); !fault.isEmpty()) {
                qCWarning(lcTraining).noquote() << where(name, i) + u" is set aside: "_s + fault;
                continue;
            }
            list.append(std::move(q));
        }
        // A category stays in the bank even when its list is empty or all its questions were set
        // aside.
        bank.append({category, std::move(list)});
    }
    return bank;
}

QCoro::Task<QcmBank> QcmQuestionService::loadQuestions()
{
    // Read and parsed on a worker: a large bank would hold the window still meanwhile.
    co_return co_await onWorker([] {
        // The function captures nothing and parse() is static, so the worker does not depend on
        // the service object.
        QFile file(QString::fromLatin1(kAsset));
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(u"Cannot read the question bank: "_s + file.errorString());
        return parse(file.readAll());
    });
}
