#include "QuestionService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/OnWorker.h"
#include "training/qcm/QcmQuestion.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

// Unicode white space at both ends, byte-order marks included.
QStringView trim(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line.at(begin)))
        ++begin;
    while (end > begin && isBlank(line.at(end - 1)))
        --end;
    return line.sliced(begin, end - begin);
}

// The white space of a regular expression's "\s" with Unicode properties: the separators, tab,
// line feed, vertical tab, form feed and carriage return.
bool isSeparator(QChar c)
{
    if (c.unicode() >= 9 && c.unicode() <= 13)
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// Where a question's text starts after its number: ASCII digits, white space, a full stop or a
// hyphen; -1 when the line has no such number.
qsizetype afterNumber(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i) >= u'0' && line.at(i) <= u'9')
        ++i;
    if (i == 0)
        return -1;
    while (i < line.size() && isSeparator(line.at(i)))
        ++i;
    if (i == line.size() || (line.at(i) != u'.' && line.at(i) != u'-'))
        return -1;
    return i + 1;  // the white space after it goes with the trimming
}

// The longest header, in code units: a line longer than twice that cannot be one in capitals,
// since a code point's capitals take at least one code unit and it takes at most two.
qsizetype longestHeader()
{
    static const qsizetype longest = [] {
        qsizetype n = 0;
        for (const QString& header : QuestionService::headers())
            n = qMax(n, header.size());
        return n;
    }();
    return longest;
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
    QuestionList cards;
    QString category;
    QString question;
    QString answer;
    int number = 0;  // of the question lines read
    const auto close = [&] {
        if (question.isEmpty())
            return;
        const QString text = trim(answer).toString();
        // A card too long to lay out at once is set aside alone.
        for (const auto& [what, length] : {std::pair{"question", question.size()}, std::pair{"answer", text.size()}})
            if (length > QcmQuestion::kMaxTextLength) {
                qCWarning(lcTraining).noquote() << u"Q/R card %1 is set aside: its %2 is %3 characters long, over the %4 it may hold"_s
                                                       .arg(number).arg(QLatin1StringView(what)).arg(length).arg(QcmQuestion::kMaxTextLength);
                return;
            }
        cards.append({category, question, text});
    };
    const QStringView all(text);
    for (qsizetype from = 0; from <= all.size();) {
        qsizetype to = all.indexOf(u'\n', from);
        if (to < 0)
            to = all.size();
        const QStringView line = trim(all.sliced(from, to - from));
        from = to + 1;
        if (line.isEmpty())
            continue;
        if (line.size() <= 2 * longestHeader()) {
            const QString upper = line.toString().toUpper();
            if (headers().contains(upper)) {
                close();
                question.clear();
                answer.clear();
                category = upper;
                continue;
            }
        }
        if (line.endsWith(u'?')) {
            if (const qsizetype start = afterNumber(line); start >= 0) {
                close();
                ++number;
                question = trim(line.sliced(start)).toString();
                answer.clear();
                continue;
            }
        }
        if (!question.isEmpty()) {
            answer += line;
            answer += u'\n';
        }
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
    // Read and parsed on a worker: a large bank would hold the window still meanwhile.
    co_return co_await onWorker([] {
        QFile file(QString::fromLatin1(kAsset));
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(u"Cannot read the Q/R bank: "_s + file.errorString());
        return parse(file.readAll());
    });
}
