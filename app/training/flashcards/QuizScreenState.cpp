/*
 * Runs through a list of flash cards: reveal the answer, say whether it was known, slide to the
 * next card. Answers are kept per card, and both the score and the shares rest on the first one
 * given. A move does not change the card at once: slideThen notes the step and starts a timer, and
 * landSlide applies it when the timer ends. Until then the index, and so the question, answer and
 * bookmark, stay those of the outgoing card.
 */
#include "QuizScreenState.h"

#include "training/bookmarks/BookmarksService.h"
#include "training/qcm/QcmQuestion.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shared by all runs and read when a slide starts, so a change leaves a slide under way as it is.
int g_slideMs = 400;

const QRegularExpression& marker()
{
    static const QRegularExpression re(u"IMG:::(\\S+)"_s);
    return re;
}

} // namespace

void QuizScreenState::setSlideDurationMs(int ms)
{
    g_slideMs = ms;
}

QuizScreenState::QuizScreenState(QObject* parent) : QObject(parent)
{
    m_slide.setSingleShot(true);
    connect(&m_slide, &QTimer::timeout, this, &QuizScreenState::landSlide);
}

QVariantList QuizScreenState::cardValues() const
{
    QVariantList out;
    for (const Question& c : m_cards)
        out.append(QVariantMap{{u"category"_s, c.category}, {u"question"_s, c.question}, {u"answer"_s, c.answer}});
    return out;
}

void QuizScreenState::setCardValues(const QVariantList& values)
{
    QuestionList cards;
    for (const QVariant& v : values) {
        const QVariantMap m = v.toMap();
        cards.append({m.value(u"category"_s).toString(), m.value(u"question"_s).toString(), m.value(u"answer"_s).toString()});
    }
    setCards(cards);
}

void QuizScreenState::setCards(const QuestionList& cards)
{
    m_cards = cards;
    // One empty entry per card, meaning not answered yet; m_answers and m_cards must keep the same
    // length, as m_index serves both.
    m_answers = QList<std::optional<bool>>(cards.size());
    m_index = 0;
    m_score = 0;
    m_showAnswer = false;
    emit changed();
    // On the next turn: the cards come while the page is made, before it is a route of its
    // navigator, and the screen guard would drop the first card's bookmark state.
    QTimer::singleShot(0, this, [this] { refreshBookmarkState(); });
}

QString QuizScreenState::category() const
{
    return m_cards.isEmpty() ? QString() : m_cards.at(m_index).category;
}

QString QuizScreenState::question() const
{
    return m_cards.isEmpty() ? QString() : m_cards.at(m_index).question;
}

QString QuizScreenState::answerTextOf(const QString& answer)
{
    const QRegularExpressionMatch m = marker().match(answer);
    // "Vent fort IMG:::a.png suite" gives "Vent fort": text after the first marker is not shown.
    return (m.hasMatch() ? answer.left(m.capturedStart()) : answer).trimmed();
}

QStringList QuizScreenState::answerImagesOf(const QString& answer)
{
    QStringList urls;
    for (const QRegularExpressionMatch& m : marker().globalMatch(answer)) {
        const QString url = assetImageUrl(m.captured(1));
        // A marker that yields no address is left out, so the list may be shorter than the number
        // of markers.
        if (!url.isEmpty())
            urls.append(url);
    }
    return urls;
}

QString QuizScreenState::answerText() const
{
    return m_cards.isEmpty() ? QString() : answerTextOf(m_cards.at(m_index).answer);
}

QStringList QuizScreenState::answerImages() const
{
    return m_cards.isEmpty() ? QStringList() : answerImagesOf(m_cards.at(m_index).answer);
}

double QuizScreenState::knownShare() const
{
    // Comparing with a filled optional leaves unanswered cards out. With 10 cards, 3 known and 1
    // not yet, the share is 3 / 4 = 0.75.
    const int known = int(std::count(m_answers.begin(), m_answers.end(), std::optional(true)));
    const int answered = int(std::count_if(m_answers.begin(), m_answers.end(), [](const auto& a) { return a.has_value(); }));
    return answered == 0 ? 0.0 : double(known) / answered;
}

double QuizScreenState::notYetShare() const
{
    const int notYet = int(std::count(m_answers.begin(), m_answers.end(), std::optional(false)));
    const int answered = int(std::count_if(m_answers.begin(), m_answers.end(), [](const auto& a) { return a.has_value(); }));
    // Before the first answer both shares are 0; from then on they add up to 1.
    return answered == 0 ? 0.0 : double(notYet) / answered;
}

QString QuizScreenState::percentText() const
{
    // 2 known out of 3 answered is 0.667, shown as "67%".
    return QString::number(qint64(std::round(knownShare() * 100.0))) + u'%';
}

void QuizScreenState::reveal()
{
    if (m_showAnswer || m_cards.isEmpty())
        return;
    m_showAnswer = true;
    emit changed();
}

void QuizScreenState::next(bool knew)
{
    if (m_cards.isEmpty())
        return;
    std::optional<bool>& entry = m_answers[m_index];
    // Only the first answer counts: a card marked not yet, then revisited and marked known, keeps
    // its entry and adds nothing to the score. The run moves on all the same. A second tap during
    // the slide also lands here, since the index has not moved.
    if (!entry) {
        entry = knew;
        if (knew)
            ++m_score;
        emit changed();
    }
    if (m_index < total() - 1) {
        slideThen(+1);
        return;
    }
    // The last request wins: a move back still on its way is dropped and the run ends.
    if (m_slide.isActive()) {
        m_slide.stop();
        m_pendingStep = 0;
        emit slidingChanged();
    }
    emit finished(m_score, total());
}

void QuizScreenState::previous()
{
    if (m_index > 0)
        slideThen(-1);
}

void QuizScreenState::slideThen(int step)
{
    // One slide at a time: a new request restarts it and only the last one moves the card.
    m_pendingStep = step;
    // Asked before the start, because a restart of a running timer leaves sliding() true and needs
    // no signal.
    const bool was = m_slide.isActive();
    m_slide.start(g_slideMs);
    if (!was)
        emit slidingChanged();
}

void QuizScreenState::landSlide()
{
    // The step is taken and cleared first, so that slots called by the signals below find no
    // pending move.
    const int step = m_pendingStep;
    m_pendingStep = 0;
    // The bounds are tested again on landing, as the index is only now changed.
    if (step > 0 && m_index < total() - 1) {
        ++m_index;
        m_showAnswer = false;
    } else if (step < 0 && m_index > 0) {
        --m_index;
        // Going back shows the answer at once, while a card reached by going forward starts
        // hidden.
        m_showAnswer = true;
    }
    // A single-shot timer is already inactive when it fires, so sliding() reads false here.
    emit slidingChanged();
    emit changed();
    refreshBookmarkState();
}

// True means the key is taken, even when it had no effect, such as Left on the first card. Right
// only reveals; no key records an answer.
bool QuizScreenState::key(int key)
{
    switch (key) {
    case Qt::Key_Space:
        reveal();
        return true;
    case Qt::Key_Left:
        previous();
        return true;
    case Qt::Key_Right:
        reveal();
        return true;
    default:
        return false;
    }
}

void QuizScreenState::refreshBookmarkState()
{
    if (!m_cards.isEmpty())
        m_bookmark.refresh(BookmarksService::qidForQr(m_cards.at(m_index)));
}

void QuizScreenState::toggleBookmark()
{
    if (!m_cards.isEmpty())
        m_bookmark.toggle(BookmarkNote::of(m_cards.at(m_index)));
}

void QuizScreenState::editNote()
{
    if (!m_cards.isEmpty())
        m_bookmark.edit(BookmarkNote::of(m_cards.at(m_index)));
}
