#pragma once
#include "QcmOptionModel.h"
#include "training/bookmarks/BookmarkNote.h"
#include "training/exams/ExamRecord.h"
#include "training/exams/ExamSession.h"
#include "training/qcm/QcmQuestion.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The run of a QCM list, as a study run (reveal, back and forth, bookmarks and notes) or as a
// timed exam (an ExamSession, with the pause after an answer and the submit and leave dialogs).
class QcmQuizScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Construction values.
    Q_PROPERTY(QVariantList questions MEMBER m_questionValues)
    Q_PROPERTY(QString mode MEMBER m_modeText)  // "study" or "exam"
    Q_PROPERTY(int examMinutes MEMBER m_examMinutes)
    Q_PROPERTY(QStringList categories MEMBER m_categories)
    Q_PROPERTY(QVariant resumeRecord MEMBER m_resumeValue)

    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool examMode READ examMode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY changed)
    Q_PROPERTY(QcmOptionModel* options READ options CONSTANT)
    Q_PROPERTY(bool answered READ answered NOTIFY changed)
    Q_PROPERTY(bool feedbackRight READ feedbackRight NOTIFY changed)
    Q_PROPERTY(QString correctAnswer READ correctAnswer NOTIFY changed)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(bool bookmarked READ bookmarked NOTIFY changed)
    Q_PROPERTY(QString currentNote READ currentNote NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
public:
    enum class Mode { Study, Exam };
    explicit QcmQuizScreenState(QObject* parent = nullptr);
    ~QcmQuizScreenState() override;

    // C++ construction (tests and callers that hold records).
    void setUp(QList<QcmQuestion> questions, Mode mode, std::optional<int> examMinutes, QStringList categories,
               std::optional<ExamRecord> resumeRecord);

    // The page calls it once its construction values are set.
    Q_INVOKABLE void start();

    Q_INVOKABLE void answer(int index);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void toggleBookmark();
    Q_INVOKABLE void editNote();
    Q_INVOKABLE void openBookmarks();
    Q_INVOKABLE void submit();
    // The header's close button and the system's back action.
    Q_INVOKABLE void close();
    Q_INVOKABLE void back();

    bool empty() const { return m_questions.isEmpty(); }
    bool examMode() const { return m_mode == Mode::Exam; }
    QString title() const { return examMode() ? QStringLiteral("Exam") : QStringLiteral("QCM"); }
    QString counter() const;
    double progress() const;
    QString caption() const;
    QString imageUrl() const;
    bool hasImage() const;
    QcmOptionModel* options() { return &m_options; }
    bool answered() const { return m_answered; }
    bool feedbackRight() const;
    QString correctAnswer() const;
    bool canPrevious() const { return currentIndex() > 0; }
    bool canNext() const { return currentIndex() < m_questions.size() - 1; }
    bool bookmarked() const { return m_bookmark.bookmarked(); }
    QString currentNote() const { return m_bookmark.note(); }
    QString timeText() const { return formatTime(remainingSeconds()); }

    // For tests and the views.
    int currentIndex() const { return m_exam ? m_exam->currentIndex() : m_currentIndex; }
    int score() const { return m_exam ? m_exam->score() : m_score; }
    int remainingSeconds() const { return m_exam ? m_exam->remainingSeconds() : 0; }
    QString examId() const { return m_exam ? m_exam->id() : QString(); }
    bool finished() const { return m_exam && m_exam->finished(); }
    bool clockRunning() const { return m_exam && m_exam->clockRunning(); }
    const QList<std::optional<int>>& userAnswers() const { return m_exam ? m_exam->userAnswers() : m_userAnswers; }
    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    ExamSession* exam() const { return m_exam.get(); }

    static QString formatTime(int seconds) { return ExamSession::formatTime(seconds); }

    // The window's focus and the application's pause.
    void applicationStateChanged(Qt::ApplicationState state);

signals:
    void changed();
    // The run is over and its screen goes (the results take its place, or it pops).
    void leaving();

private:
    void _refreshBookmarkState();
    QCoro::Task<> _openBookmarks();
    QCoro::Task<> _confirmSubmit();
    QCoro::Task<bool> _handleLeave();
    QCoro::Task<> _finishExam();
    QCoro::Task<> _advanceLater(int index);
    QCoro::Task<> _close(bool toHub);

    void setUpExam();
    void onBeat();
    void recount();
    void updateOptions();
    const QcmQuestion& current() const { return m_questions.at(currentIndex()); }

    QVariantList m_questionValues;
    QString m_modeText = QStringLiteral("study");
    int m_examMinutes = 0;
    QStringList m_categories;
    QVariant m_resumeValue;

    QList<QcmQuestion> m_questions;
    Mode m_mode = Mode::Study;
    std::optional<int> m_minutes;
    std::optional<ExamRecord> m_resume;
    bool m_started = false;

    // The study run's place and answers (an exam's are its session's).
    int m_currentIndex = 0;
    int m_score = 0;
    QList<std::optional<int>> m_userAnswers;
    std::optional<int> m_selectedIndex;
    bool m_answered = false;
    std::unique_ptr<ExamSession> m_exam;
    bool m_pausedByFocusLoss = false;
    BookmarkNote m_bookmark{this, QStringLiteral("BookmarkNoteDialog"), true, [this] { emit changed(); }};
    QcmOptionModel m_options;
};
