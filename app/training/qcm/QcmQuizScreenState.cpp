/*
 * Runs a set of questions either as study, with the answer shown at once, or as a timed exam.
 * start() reads the page values once and, for an exam, creates the ExamSession, which from then on
 * keeps answers and clock; in study mode the members here hold them. Each action changes the
 * state, rebuilds the option tones with updateOptions() and then emits changed(). Work that waits
 * for a delay, a dialog or a page is a coroutine that tests a ScreenGuard afterwards, since the
 * screen may be gone. The ways to end an exam meet in _finishExam().
 */
#include "QcmQuizScreenState.h"

#include "core/AppException.h"
#include "core/Console.h"
#include "core/Logging.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "training/TrainingDialogs.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/exams/ExamClock.h"

#include <QCoroTimer>
#include <QGuiApplication>
#include <QJSValue>

using namespace Qt::StringLiterals;
using Console::say;

QcmQuizScreenState::QcmQuizScreenState(QObject* parent) : QObject(parent)
{
    // Connected from construction on, but the handler does nothing until start() has created an
    // exam.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &QcmQuizScreenState::applicationStateChanged);
}

QcmQuizScreenState::~QcmQuizScreenState()
{
    // The screen closes with the exam still on: its state stays continuable.
    if (m_exam)
        m_exam->saveOnClose();
}

void QcmQuizScreenState::setUp(QList<QcmQuestion> questions, Mode mode, std::optional<int> examMinutes,
                               QStringList categories, std::optional<ExamRecord> resumeRecord)
{
    m_questions = std::move(questions);
    m_mode = mode;
    m_minutes = examMinutes;
    m_categories = std::move(categories);
    m_resume = std::move(resumeRecord);
    // Drops values set through the page, so that start() keeps the questions given here instead of
    // reading over them.
    m_questionValues.clear();
}

void QcmQuizScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_questionValues.isEmpty()) {
        try {
            m_questions = questionsFromVariant(m_questionValues);
            m_mode = m_modeText == u"exam"_s ? Mode::Exam : Mode::Study;
            // Zero or less leaves the minutes as they were, so an exam length that was not given
            // is not taken as a length of 0.
            if (m_examMinutes > 0)
                m_minutes = m_examMinutes;
            QVariant resume = m_resumeValue;
            // A value that came through QML may be wrapped in a QJSValue; it is unwrapped first so
            // that toMap() below sees a plain map.
            if (resume.metaType() == QMetaType::fromType<QJSValue>())
                resume = resume.value<QJSValue>().toVariant();
            if (!resume.toMap().isEmpty())
                m_resume = ExamRecord::fromVariant(resume);
        } catch (const AppException& e) {
            qCWarning(lcTraining).noquote() << "The run's questions cannot be read:" << e.message();
            // Also drops questions that were read well when only the resume record failed; the
            // screen then goes on as an empty run.
            m_questions.clear();
        }
    }
    // One empty slot per question, needed before any answer, as answer() and reset() index the
    // list without growing it.
    m_userAnswers = QList<std::optional<int>>(m_questions.size());
    if (!m_questions.isEmpty()) {
        if (examMode())
            setUpExam();
        else
            _refreshBookmarkState();
    }
    updateOptions();
    emit changed();
}

// ---------------------------------------------------------------- page values

QString QcmQuizScreenState::counter() const
{
    return u"Question "_s + QString::number(currentIndex() + 1) + u" / "_s + QString::number(m_questions.size());
}

double QcmQuizScreenState::progress() const
{
    // Counts the question on screen as reached: index 2 of 12 questions gives 3 / 12 = 0.25.
    return m_questions.isEmpty() ? 0.0 : double(currentIndex() + 1) / double(m_questions.size());
}

QString QcmQuizScreenState::caption() const
{
    return m_questions.isEmpty() ? QString() : splitQuestionContent(current().question).caption;
}

QString QcmQuizScreenState::imageUrl() const
{
    if (m_questions.isEmpty())
        return {};
    const QuestionContent c = splitQuestionContent(current().question);
    return c.hasMarker ? assetImageUrl(c.imagePath) : QString();
}

bool QcmQuizScreenState::hasImage() const
{
    return !m_questions.isEmpty() && splitQuestionContent(current().question).hasMarker;
}

bool QcmQuizScreenState::feedbackRight() const
{
    // After reveal() nothing is selected, so this is false although the answer is showing.
    return !m_questions.isEmpty() && m_selectedIndex && *m_selectedIndex == current().correctOptionIndex;
}

QString QcmQuizScreenState::correctAnswer() const
{
    if (m_questions.isEmpty())
        return {};
    const QcmQuestion& q = current();
    // The index is not checked against the options when a question is read, so it may point past
    // them; the label then stands without an answer.
    if (q.correctOptionIndex < 0 || q.correctOptionIndex >= q.options.size())
        return u"Réponse correcte: "_s;
    // Index 2 gives the letter "C", followed by the option's text.
    return u"Réponse correcte: "_s + QChar(u'A' + q.correctOptionIndex) + u" - "_s + q.options.at(q.correctOptionIndex);
}

// An exam marks only the chosen option and never tells which one is right. Study mode stays
// neutral until m_answered is set, then marks the right option and, if another was picked, that
// one as wrong. An empty m_selectedIndex equals no row, so after reveal() only "right" appears.
void QcmQuizScreenState::updateOptions()
{
    if (m_questions.isEmpty()) {
        m_options.setOptions({}, {});
        return;
    }
    const QcmQuestion& q = current();
    QStringList tones;
    for (int i = 0; i < q.options.size(); ++i) {
        QString tone = u"neutral"_s;
        if (examMode()) {
            if (m_selectedIndex == i)
                tone = u"chosen"_s;
        } else if (m_answered) {
            if (i == q.correctOptionIndex)
                tone = u"right"_s;
            else if (m_selectedIndex == i)
                tone = u"wrong"_s;
        }
        tones.append(tone);
    }
    m_options.setOptions(q.options, tones);
}

void QcmQuizScreenState::recount()
{
    m_score = ExamSession::scoreOf(m_questions, m_userAnswers);
}

// ---------------------------------------------------------------- study and shared actions

void QcmQuizScreenState::answer(int index)
{
    // m_answered makes the first pick final: further clicks are ignored until the question changes
    // or, in study mode, reset() opens it again.
    if (m_questions.isEmpty() || m_answered || finished() || index < 0 || index >= current().options.size())
        return;
    if (m_exam) {
        m_answered = true;
        m_selectedIndex = index;
        m_exam->answer(index);
        updateOptions();
        emit changed();
        // The chosen tone stays visible for the delay before the next question; the index is
        // passed on so that the late step can tell whether it still applies.
        _advanceLater(currentIndex());
        return;
    }
    m_answered = true;
    m_selectedIndex = index;
    m_userAnswers[m_currentIndex] = index;
    recount();
    updateOptions();
    emit changed();
}

QCoro::Task<> QcmQuizScreenState::_advanceLater(int index)
{
    const ScreenGuard alive = ScreenGuard::of(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(ExamClock::advanceDelayMs()));
    if (!alive)
        co_return;
    // During the delay the exam may have ended or moved to another question; advancing then would
    // skip one.
    if (!m_exam || m_exam->finished() || m_exam->currentIndex() != index)
        co_return;
    // A false result means there is no further question, so the exam is finished here.
    if (m_exam->advance()) {
        m_answered = false;
        m_selectedIndex.reset();
        updateOptions();
        emit changed();
    } else {
        co_await _finishExam();
    }
}

void QcmQuizScreenState::next()
{
    if (examMode() || !canNext())
        return;
    // Only the display state is cleared below. The answer given stays in m_userAnswers and in the
    // score, and answering again after coming back replaces it.
    ++m_currentIndex;
    m_answered = false;
    m_selectedIndex.reset();
    updateOptions();
    emit changed();
    _refreshBookmarkState();
}

void QcmQuizScreenState::previous()
{
    if (examMode() || !canPrevious())
        return;
    --m_currentIndex;
    m_answered = false;
    m_selectedIndex.reset();
    updateOptions();
    emit changed();
    _refreshBookmarkState();
}

void QcmQuizScreenState::reveal()
{
    if (examMode() || m_questions.isEmpty() || m_answered)
        return;
    m_answered = true;
    // Showing the solution counts as no answer: neither m_userAnswers nor the score is touched.
    m_selectedIndex.reset();
    updateOptions();
    emit changed();
}

void QcmQuizScreenState::reset()
{
    if (examMode() || m_questions.isEmpty())
        return;
    m_answered = false;
    m_selectedIndex.reset();
    // Takes the stored answer back as well, so the score is counted again without it.
    m_userAnswers[m_currentIndex].reset();
    recount();
    updateOptions();
    emit changed();
}

void QcmQuizScreenState::_refreshBookmarkState()
{
    // Bookmarks belong to study mode; in an exam the bookmark actions do nothing.
    if (!examMode() && !m_questions.isEmpty())
        m_bookmark.refresh(BookmarksService::qidFor(current()));
}

void QcmQuizScreenState::toggleBookmark()
{
    if (!examMode() && !m_questions.isEmpty())
        m_bookmark.toggle(BookmarkNote::of(current()));
}

void QcmQuizScreenState::editNote()
{
    if (!examMode() && !m_questions.isEmpty())
        m_bookmark.edit(BookmarkNote::of(current()));
}

void QcmQuizScreenState::openBookmarks()
{
    _openBookmarks();
}

QCoro::Task<> QcmQuizScreenState::_openBookmarks()
{
    const ScreenGuard alive = ScreenGuard::of(this);
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav)
        co_return;
    // Waits until the bookmarks page is closed, then reads the state again, because the current
    // question's bookmark may have changed there.
    co_await nav->pushForResult(Pages::url(Page::Bookmarks), QVariantMap(), RouteOptions());
    if (alive)
        _refreshBookmarkState();
}

// ---------------------------------------------------------------- the exam

void QcmQuizScreenState::setUpExam()
{
    m_exam = std::make_unique<ExamSession>(m_questions, m_minutes, m_categories, m_resume);
    // Connected before begin(), so that no beat from the start of the session is missed.
    connect(m_exam.get(), &ExamSession::beat, this, &QcmQuizScreenState::onBeat);
    m_exam->begin();
    // Stopped in the pause after an answer: the answer shows, final, and the exam goes on.
    if (m_resume && !m_exam->id().isEmpty() && m_exam->userAnswers()[currentIndex()]) {
        m_answered = true;
        m_selectedIndex = m_exam->userAnswers()[currentIndex()];
        _advanceLater(currentIndex());
    }
}

void QcmQuizScreenState::onBeat()
{
    if (!ScreenGuard::of(this) || m_exam->finished())
        return;
    // The remaining time has changed even when it is not over, so changed() follows each tick.
    const bool over = m_exam->tick();
    emit changed();
    if (over)
        _finishExam();
}

void QcmQuizScreenState::submit()
{
    _confirmSubmit();
}

QCoro::Task<> QcmQuizScreenState::_confirmSubmit()
{
    if (!m_exam || m_exam->finished())
        co_return;
    const ScreenGuard alive = ScreenGuard::of(this);
    // Noted before the pause, so that a clock that already stood still is not started when the
    // dialog is dismissed.
    const bool wasRunning = clockRunning();
    m_exam->pauseClock();
    const QVariant result = co_await TrainingDialogs::show(this, u"ExamSubmitDialog"_s, QVariantMap());
    // The exam can end behind the open dialog although the clock is paused: after the last
    // question is answered, _advanceLater() may still finish it.
    if (!alive || m_exam->finished())
        co_return;
    if (result.typeId() == QMetaType::Bool && result.toBool())
        co_await _finishExam();
    else if (wasRunning && remainingSeconds() > 0)
        m_exam->resumeClock();
}

// Tells whether the caller may close the screen. Without a running exam it may at once. Otherwise
// the dialog decides: "save_exit" stores the exam and "leave" discards it, and both give true.
// "submit" gives false because _finishExam() moves to the results itself. Any other result keeps
// the screen open and lets the clock go on if it was running and time remains.
QCoro::Task<bool> QcmQuizScreenState::_handleLeave()
{
    if (!m_exam || m_exam->finished() || m_exam->id().isEmpty())
        co_return true;
    const ScreenGuard alive = ScreenGuard::of(this);
    const bool wasRunning = clockRunning();
    m_exam->pauseClock();
    QVariantMap properties;
    properties.insert(u"remaining"_s, timeText());
    const QVariant result = co_await TrainingDialogs::show(this, u"ExamLeaveDialog"_s, properties);
    if (!alive)
        co_return false;
    if (m_exam->finished())
        co_return false;
    const QString action = result.toString();
    if (action == u"submit"_s) {
        co_await _finishExam();
        co_return false;
    }
    if (action == u"save_exit"_s) {
        say(u"[QCM] Leave action: save_exit"_s);
        m_exam->persist();
        co_return true;
    }
    if (action == u"leave"_s) {
        m_exam->discard();
        co_return true;
    }
    if (wasRunning && remainingSeconds() > 0)
        m_exam->resumeClock();
    co_return false;
}

void QcmQuizScreenState::close()
{
    _close(true);
}

void QcmQuizScreenState::back()
{
    _close(false);
}

QCoro::Task<> QcmQuizScreenState::_close(bool toHub)
{
    const ScreenGuard alive = ScreenGuard::of(this);
    const bool leave = co_await _handleLeave();
    if (!leave || !alive)
        co_return;
    // Sent before the navigator is asked to act, while this screen is still in place.
    emit leaving();
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav)
        co_return;
    // close() goes to the hub and clears the routes down to the first one; back() only leaves this
    // page.
    if (toHub) {
        nav->pushAndRemoveUntil(Pages::url(Page::Cpl), {}, isFirstRoute);
    } else {
        nav->maybePop();
    }
}

QCoro::Task<> QcmQuizScreenState::_finishExam()
{
    // Once: the clock, the last answer, submit and leave all come here.
    if (!m_exam || m_exam->finished() || m_exam->id().isEmpty())
        co_return;
    const ScreenGuard alive = ScreenGuard::of(this);
    // Without a record the screen stays where it is, and no results page is opened.
    const std::optional<ExamRecord> finished = m_exam->finish();
    emit changed();
    if (!finished || !alive)
        co_return;
    emit leaving();
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        const QUrl url = Pages::url(Page::QcmResults);
        const QVariantMap properties{
            {u"score"_s, score()}, {u"total"_s, int(m_questions.size())}, {u"record"_s, finished->toVariant()}};
        // The results take the run's own place: a dialog of the run still open goes with it.
        const qsizetype mine = nav->routes().indexOf(ScreenGuard::routeOf(this));
        if (mine < 0)
            nav->replace(url, properties);
        else
            nav->pushAndRemoveUntil(url, properties,
                                    [nav, mine](const Route& r) { return nav->routes().indexOf(const_cast<Route*>(&r)) < mine; });
    }
}

void QcmQuizScreenState::applicationStateChanged(Qt::ApplicationState state)
{
    if (!m_exam || m_exam->finished() || !m_started)
        return;
    if (state == Qt::ApplicationInactive || state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
        // Only a clock stopped here sets the flag. If a dialog had already paused it, coming back
        // to the window does not start it behind that dialog.
        if (clockRunning()) {
            m_exam->pauseClock();
            m_pausedByFocusLoss = true;
        }
        // Saved on each loss of focus, since the system may end a suspended program without
        // further notice.
        if (m_exam->keptOnClose() && remainingSeconds() > 0)
            m_exam->persistQuietly();
    } else if (state == Qt::ApplicationActive) {
        if (m_pausedByFocusLoss && remainingSeconds() > 0) {
            m_pausedByFocusLoss = false;
            m_exam->resumeClock();
        }
    }
}
