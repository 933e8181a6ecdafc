/*
 * Decides which questions of an exam were missed and opens a new exam made of those alone. One
 * test of a single question serves the list of mistakes, the quick check and the page to open, so
 * they agree on what a mistake is. Starting a retest either pushes that page or shows a message.
 */
#include "ExamRetest.h"

#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace ExamRetest {

bool isCorrect(const ExamRecord& record, int index)
{
    if (index < 0 || index >= record.questions.size() || index >= record.userAnswers.size())
        return false;
    const std::optional<int>& answer = record.userAnswers.at(index);
    return answer && *answer == record.questions.at(index).correctOptionIndex;
}

Mistakes mistakesOf(const ExamRecord& record)
{
    Mistakes out;
    for (int i = 0; i < record.questions.size(); ++i) {
        if (isCorrect(record, i))
            continue;
        const QcmQuestion& q = record.questions.at(i);
        out.questions.append(q);
        if (!out.categories.contains(q.category))
            out.categories.append(q.category);
    }
    return out;
}

bool hasMistakes(const ExamRecord& record)
{
    // Stops at the first miss and copies no questions, unlike mistakesOf.
    for (int i = 0; i < record.questions.size(); ++i)
        if (!isCorrect(record, i))
            return true;
    return false;
}

std::optional<std::pair<QUrl, QVariantMap>> retestPage(const ExamRecord& record)
{
    const Mistakes mistakes = mistakesOf(record);
    if (mistakes.questions.isEmpty())
        return std::nullopt;
    // The retest keeps the full duration of the exam: 3 misses from a 60-minute exam still get 60
    // minutes.
    return std::pair{Pages::url(Page::QcmQuiz), QVariantMap{{u"questions"_s, questionsToVariant(mistakes.questions)},
                                                            {u"mode"_s, u"exam"_s},
                                                            {u"examMinutes"_s, record.durationMinutes},
                                                            {u"categories"_s, mistakes.categories}}};
}

void start(const QObject* from, const ExamRecord& record)
{
    const auto page = retestPage(record);
    if (!page) {
        MessageBar::instance()->show(kNoMistakes);
        return;
    }
    // When the calling object has no navigator, nothing is opened and no message is shown.
    if (RootNavigator* nav = ScreenGuard::navigatorOf(from))
        nav->push(page->first, page->second);
}

} // namespace ExamRetest
