/*
 * Runs one exam: its answers, score, countdown and the snapshots that let it be continued later. A
 * session is begun once, as new or resumed, and its clock then measures the time left against a
 * deadline. An empty id marks a session without a timed record, for which neither snapshots nor a
 * final record are written. Finishing happens once and closes the session to further answers,
 * beats and snapshots; discarding deletes the stored record instead.
 */
#include "ExamSession.h"

#include "ExamClock.h"
#include "core/Console.h"
#include "core/Logging.h"
#include "training/TrainingDates.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Console::say;

namespace {
// Whole seconds shown for a time left: 29:59 until the full 1799 s are gone.
int shownSeconds(std::chrono::milliseconds left)
{
    // Rounds up: 1 ms and 1000 ms both show 1, 1001 ms show 2, and 0 appears only when no time
    // remains.
    return left.count() <= 0 ? 0 : int((left.count() + 999) / 1000);
}
} // namespace

// The answers are sized from the member, as the parameter has been moved from by then; m_questions
// must therefore be declared before m_userAnswers.
ExamSession::ExamSession(QList<QcmQuestion> questions, std::optional<int> minutes, QStringList categories,
                         std::optional<ExamRecord> resume, QObject* parent)
    : QObject(parent), m_questions(std::move(questions)), m_minutes(minutes), m_categories(std::move(categories)),
      m_resume(std::move(resume)), m_userAnswers(m_questions.size())
{
}

ExamSession::~ExamSession() = default;

void ExamSession::newId()
{
    // The date and the id come from one reading of the clock, so the number in the id matches the
    // start.
    m_startDate = ExamClock::now();
    m_id = u"exam_"_s + QString::number(m_startDate.toMSecsSinceEpoch());
}

void ExamSession::begin()
{
    // An empty list ends here, which also keeps the clamp below from getting an upper bound of -1.
    if (m_begun || m_questions.isEmpty())
        return;
    m_begun = true;
    const int n = int(m_questions.size());
    if (m_resume) {
        // A stored index of 12 with 10 questions becomes 9.
        m_currentIndex = std::clamp(m_resume->currentIndex, 0, n - 1);
        m_userAnswers = m_resume->userAnswers.mid(0, n);
        while (m_userAnswers.size() < n)
            m_userAnswers.append(std::nullopt);
        m_score = scoreOf(m_questions, m_userAnswers);
        m_remainingSeconds = m_resume->remainingSeconds;
        // With time left, the session keeps its id and date, so its snapshots carry the same id.
        // With none left, given minutes start a full countdown under a new id, while the restored
        // answers and score stay. Without minutes there is no id and no clock.
        if (m_remainingSeconds >= 1) {
            m_id = m_resume->id;
            m_startDate = m_resume->date;
            say(u"[QCM] Resume exam id="_s + m_id + u" remaining="_s + QString::number(m_remainingSeconds)
                + u"s index="_s + QString::number(m_currentIndex) + u" date="_s + TrainingDates::format(m_startDate));
            persistQuietly();
        } else if (m_minutes && *m_minutes > 0) {
            newId();
            m_remainingSeconds = *m_minutes * 60;
            say(u"[QCM] Resume fallback -> new session id="_s + m_id + u" remaining="_s
                + QString::number(m_remainingSeconds) + u's');
        }
    } else if (m_minutes && *m_minutes > 0) {
        m_remainingSeconds = *m_minutes * 60;
        // A new exam is not written here, unlike a resumed one; the first accepted answer or beat
        // with time left does that.
        newId();
        say(u"[QCM] New exam session id="_s + m_id + u" remaining="_s + QString::number(m_remainingSeconds) + u's');
    }
    m_left = std::chrono::seconds(m_remainingSeconds);
    if (m_remainingSeconds > 0)
        resumeClock();
}

int ExamSession::scoreOf(const QList<QcmQuestion>& questions, const QList<std::optional<int>>& answers)
{
    int n = 0;
    for (qsizetype i = 0; i < questions.size() && i < answers.size(); ++i)
        if (answers[i] && *answers[i] == questions[i].correctOptionIndex)
            ++n;
    return n;
}

bool ExamSession::answer(int index)
{
    if (m_questions.isEmpty() || m_finished || index < 0 || index >= current().options.size())
        return false;
    m_userAnswers[m_currentIndex] = index;
    // Counted over all answers again, so changing a right answer to a wrong one lowers the score
    // and answering twice does not count twice.
    m_score = scoreOf(m_questions, m_userAnswers);
    persistQuietly();
    return true;
}

bool ExamSession::advance()
{
    if (m_finished || isLast())
        return false;
    // The new index is not written here; the next snapshot carries it.
    ++m_currentIndex;
    return true;
}

void ExamSession::resumeClock()
{
    if (m_finished)
        return;
    // Made and connected once, then reused after each pause: a second connection would deliver
    // every beat twice.
    if (!m_ticks) {
        m_ticks = ExamClock::makeTicks();
        connect(m_ticks.get(), &TickSource::tick, this, &ExamSession::beat);
    }
    // The time left becomes a deadline, so a late or lost beat does not lengthen the exam.
    m_deadline = Ticks::steadyNow() + m_left;
    m_ticks->start();
}

void ExamSession::pauseClock()
{
    // A clock that is already stopped keeps its m_left. The deadline is out of date during a
    // pause, and subtracting from it again would charge the paused time.
    if (!m_ticks || !m_ticks->isRunning())
        return;
    m_ticks->stop();
    m_left = std::max(m_deadline - Ticks::steadyNow(), std::chrono::milliseconds(0));
    m_remainingSeconds = shownSeconds(m_left);
}

// True means that the time is up; the clock is stopped by then, but finishing is left to the
// caller.
bool ExamSession::tick()
{
    if (m_finished)
        return false;
    m_left = m_deadline - Ticks::steadyNow();
    m_remainingSeconds = shownSeconds(m_left);
    if (m_remainingSeconds <= 0) {
        pauseClock();
        return true;
    }
    persistQuietly(Persist::Background);
    return false;
}

ExamRecord ExamSession::record(bool finished) const
{
    ExamRecord r;
    r.id = m_id;
    // A running snapshot is dated when it is taken. A finished record gets m_startDate, which in a
    // resumed exam is the date of the snapshot it came from.
    r.date = finished ? m_startDate : ExamClock::now();
    r.durationMinutes = m_minutes ? *m_minutes : m_resume ? m_resume->durationMinutes : 0;
    r.score = m_score;
    r.total = int(m_questions.size());
    r.categories = m_categories;
    r.questions = m_questions;
    r.userAnswers = m_userAnswers;
    r.completed = finished;
    r.remainingSeconds = finished ? 0 : m_remainingSeconds;
    r.currentIndex = m_currentIndex;
    return r;
}

void ExamSession::persist(Persist how)
{
    // Nothing is written over the finished record.
    if (m_finished || m_id.isEmpty())
        return;
    say(u"[QCM] Persist in-progress id="_s + m_id + u" rem="_s + QString::number(m_remainingSeconds) + u"s idx="_s
        + QString::number(m_currentIndex) + u" score="_s + QString::number(m_score) + u'/'
        + QString::number(m_questions.size()));
    if (how != Persist::History)
        ExamStorageService().saveRunning(record(false), how == Persist::Background);
    else
        ExamStorageService().upsert(record(false));
}

// A failed write is logged and the exam goes on, so an answer or a beat is not interrupted by it.
// finish does not use this path and lets its failure reach the caller.
void ExamSession::persistQuietly(Persist how)
{
    try {
        persist(how);
    } catch (const std::exception& e) {
        qCWarning(lcTraining).noquote() << "An exam snapshot could not be written:" << e.what();
    }
}

std::optional<ExamRecord> ExamSession::finish()
{
    // Once: the clock, the last answer, submit and leave all come here.
    if (m_finished || m_id.isEmpty())
        return std::nullopt;
    pauseClock();
    // Set before the write, so that no later snapshot can replace the finished record.
    m_finished = true;
    say(u"[QCM] Finish exam id="_s + m_id + u" finalScore="_s + QString::number(m_score) + u'/'
        + QString::number(m_questions.size()) + u" rem="_s + QString::number(m_remainingSeconds) + u's');
    const ExamRecord finished = record(true);
    ExamStorageService().upsert(finished);
    return finished;
}

void ExamSession::discard()
{
    say(u"[QCM] Leave action: leave without saving (delete snapshot, no persist)"_s);
    // Cleared before the delete, so a later saveOnClose does not write the exam back, even when
    // the delete fails.
    m_saveOnClose = false;
    try {
        ExamStorageService().deleteById(m_id);
        say(u"[QCM] Deleted snapshot for id="_s + m_id);
    } catch (const std::exception& e) {
        say(u"[QCM] Delete snapshot failed: "_s + QString::fromUtf8(e.what()));
    }
}

void ExamSession::saveOnClose()
{
    // Brings the time left up to date before it is tested and stored.
    pauseClock();
    if (!m_begun || m_finished || m_remainingSeconds <= 0 || !m_saveOnClose || m_id.isEmpty())
        return;
    try {
        ExamStorageService().upsert(record(false));
    } catch (const std::exception& e) {
        qCWarning(lcTraining).noquote() << "The last exam snapshot could not be written:" << e.what();
    }
}

QString ExamSession::formatTime(int seconds)
{
    // Negative values show 00:00 and 65 gives 01:05. Minutes do not turn into hours: 6000 seconds
    // give 100:00.
    const int s = std::max(0, seconds);
    return QString::number(s / 60).rightJustified(2, u'0') + u':' + QString::number(s % 60).rightJustified(2, u'0');
}
