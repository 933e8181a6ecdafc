#pragma once
#include "ExamRecord.h"
#include "ExamStorageService.h"
#include "platform/TickSource.h"

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

// One timed QCM exam: its questions and final answers, the question on screen, the clock, the
// snapshots of the running exam and the finished record. It shows nothing: a screen drives it.
class ExamSession : public QObject {
    Q_OBJECT
public:
    // `resume`: a stored unfinished record to continue (it keeps its id and start date while it
    // has a second left; else a new exam of `minutes` starts, when there are minutes).
    ExamSession(QList<QcmQuestion> questions, std::optional<int> minutes, QStringList categories,
                std::optional<ExamRecord> resume, QObject* parent = nullptr);
    ~ExamSession() override;

    // Sets the exam up and starts its clock (once).
    void begin();

    const QList<QcmQuestion>& questions() const { return m_questions; }
    const QcmQuestion& current() const { return m_questions.at(m_currentIndex); }
    int currentIndex() const { return m_currentIndex; }
    bool isLast() const { return m_currentIndex >= m_questions.size() - 1; }
    const QList<std::optional<int>>& userAnswers() const { return m_userAnswers; }
    int score() const { return m_score; }
    int remainingSeconds() const { return m_remainingSeconds; }
    const QString& id() const { return m_id; }
    bool finished() const { return m_finished; }
    bool clockRunning() const { return m_ticks && m_ticks->isRunning(); }

    // The final answer to the question on screen (an option index); false when none can be given.
    bool answer(int index);
    // To the next question; false on the last.
    bool advance();

    // The clock stands (a dialog, the window in the background) and goes on from there.
    void pauseClock();
    void resumeClock();
    // One beat of the clock: the time left from the deadline; at 0 the clock stops and this
    // returns true, else the running state is written in the background.
    bool tick();

    // The record of the moment: unfinished (dated now, the time left) or finished (dated at the
    // exam's start, no time left).
    ExamRecord record(bool finished) const;

    // Where a snapshot goes: into the history, or as the running state (at once, or handed to
    // the writer in the background: the per-second kind).
    enum class Persist { History, Running, Background };
    // Writes the unfinished record (nothing over the finished one); throws what the store throws.
    void persist(Persist how = Persist::History);
    // The same, a failure said on the log and the exam going on.
    void persistQuietly(Persist how = Persist::Running);

    // Ends the exam once: the finished record goes into the history and is returned (none when
    // it had ended already or never started).
    std::optional<ExamRecord> finish();
    // Leaves without saving: the stored snapshot goes, and closing writes none.
    void discard();
    // The screen closes with the exam still on: its state is written so that it can be continued.
    void saveOnClose();
    // Whether closing keeps the exam continuable (it was not left without saving).
    bool keptOnClose() const { return m_saveOnClose; }

    static QString formatTime(int seconds);
    // The number of answers that are their question's right option (counted from the answers
    // themselves, so an answer given again never counts twice).
    static int scoreOf(const QList<QcmQuestion>& questions, const QList<std::optional<int>>& answers);

signals:
    // A beat of the running clock.
    void beat();

private:
    void newId();

    QList<QcmQuestion> m_questions;
    std::optional<int> m_minutes;
    QStringList m_categories;
    std::optional<ExamRecord> m_resume;
    bool m_begun = false;

    int m_currentIndex = 0;
    int m_score = 0;
    QList<std::optional<int>> m_userAnswers;
    std::unique_ptr<TickSource> m_ticks;
    int m_remainingSeconds = 0;
    // Time left while the clock stands; while it runs, the deadline on the steady clock.
    std::chrono::milliseconds m_left{0};
    std::chrono::milliseconds m_deadline{0};
    QString m_id;
    QDateTime m_startDate;
    bool m_finished = false;
    bool m_saveOnClose = true;
};
