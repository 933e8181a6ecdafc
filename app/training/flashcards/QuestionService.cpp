#include "QuestionService.h"

#include "core/AppException.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

// Unicode white space at both ends, byte-order marks included.
QString trim(const QString& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line.at(begin)))
        ++begin;
    while (end > begin && isBlank(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

} // namespace

const QStringList& QuestionService::headers()
{
    static const QStringList list{
        u"METEOROLOGIE"_s, u"REGLEMENTATION"_s, u"DEFINITIONS"_s,   u"AEROMEDECINE"_s,
        u"NAVIGATION"_s,   u"INSTRUMENT DE BORD"_s, u"AEROTECHNIQUE"_s, u"TECHNIQUE DE VOL"_s,
    };
    return list;
}

QuestionList QuestionService::parse(const QString& text)
{
    // White space in the Unicode sense, as the trimming has it; the digits stay ASCII.
    static const QRegularExpression prefix(u"^[0-9]+\\s*[.-]\\s*"_s, QRegularExpression::UseUnicodePropertiesOption);
    QuestionList cards;
    QString category;
    QString question;
    QString answer;
    const auto close = [&] {
        if (!question.isEmpty())
            cards.append({category, question, trim(answer)});
    };
    for (const QString& raw : text.split(u'\n')) {
        const QString line = trim(raw);
        if (line.isEmpty())
            continue;
        const QString upper = line.toUpper();
        if (headers().contains(upper)) {
            close();
            question.clear();
            answer.clear();
            category = upper;
            continue;
        }
        if (line.endsWith(u'?')) {
            const QRegularExpressionMatch m = prefix.match(line);
            if (m.hasMatch()) {
                close();
                question = trim(line.mid(m.capturedLength()));
                answer.clear();
                continue;
            }
        }
        if (!question.isEmpty())
            answer += line + u'\n';
    }
    close();
    return cards;
}

QuestionList QuestionService::parse(const QByteArray& utf8)
{
    return parse(QString::fromUtf8(utf8));
}

QCoro::Task<QuestionList> QuestionService::loadQuestions()
{
    QFile file(QString::fromLatin1(kAsset));
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(u"Cannot read the Q/R bank: "_s + file.errorString());
    co_return parse(file.readAll());
}
