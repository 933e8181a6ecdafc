#include "QcmQuizScreenState.h"

#include "core/AppException.h"
#include "core/Console.h"
#include "core/Logging.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"
#include "training/TrainingDates.h"
#include "training/TrainingDialogs.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/exams/ExamStorageService.h"

#include <QCoroTimer>
#include <QGuiApplication>
#include <QJSValue>

using namespace Qt::StringLiterals;

namespace {

using Console::say;

// A snapshot write nobody waits for: a failure is said and the exam goes on.
QCoro::Task<> unawaited(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qCWarning(lcTraining).noquote() << "An exam snapshot could not be written:" << e.what();
    }
}

const QColor kNeutral(255, 255, 255, 51);
const QColor kChosen(0, 255, 255, 89);
const QColor kRight(76, 175, 80, 178);
const QColor kWrong(244, 67, 54, 178);

} // namespace

QcmQuizScreenState::QcmQuizScreenState(QObject* parent) : QObject(parent)
{
    m_options.setOwner(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &QcmQuizScreenState::applicationStateChanged);
}

QcmQuizScreenState::~QcmQuizScreenState()
{
    stopClock();
    // The screen closes with the exam still on: its state stays continuable.
    if (m_started && examMode() && !m_finished && m_remainingSeconds > 0 && m_saveOnExit && !m_examId.isEmpty()) {
        try {
            ExamStorageService().upsert(buildRecord(false));
        } catch (const std::exception& e) {
            qCWarning(lcTraining).noquote() << "The last exam snapshot could not be written:" << e.what();
        }
    }
}

void QcmQuizScreenState::setUp(QList<QcmQuestion> questions, Mode mode, std::optional<int> examMinutes,
                               QStringList categories, std::optional<ExamRecord> resumeRecord)
{
    m_questions = std::move(questions);
    m_mode = mode;
    m_minutes = examMinutes;
    m_categories = std::move(categories);
    m_resume = std::move(resumeRecord);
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
            if (m_examMinutes > 0)
                m_minutes = m_examMinutes;
            QVariant resume = m_resumeValue;
            if (resume.metaType() == QMetaType::fromType<QJSValue>())
                resume = resume.value<QJSValue>().toVariant();
            if (!resume.toMap().isEmpty())
                m_resume = ExamRecord::fromVariant(resume);
        } catch (const AppException& e) {
            qCWarning(lcTraining).noquote() << "The run's questions cannot be read:" << e.message();
            m_questions.clear();
        }
    }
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
    return u"Question "_s + QString::number(m_currentIndex + 1) + u" / "_s + QString::number(m_questions.size());
}

double QcmQuizScreenState::progress() const
{
    return m_questions.isEmpty() ? 0.0 : double(m_currentIndex + 1) / double(m_questions.size());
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
    return !m_questions.isEmpty() && m_selectedIndex && *m_selectedIndex == current().correctOptionIndex;
}

QString QcmQuizScreenState::correctAnswer() const
{
    if (m_questions.isEmpty())
        return {};
    const QcmQuestion& q = current();
    if (q.correctOptionIndex < 0 || q.correctOptionIndex >= q.options.size())
        return u"Réponse correcte: "_s;
    return u"Réponse correcte: "_s + QChar(u'A' + q.correctOptionIndex) + u" - "_s + q.options.at(q.correctOptionIndex);
}

QString QcmQuizScreenState::formatTime(int seconds)
{
    const int s = std::max(0, seconds);
    return QString::number(s / 60).rightJustified(2, u'0') + u':' + QString::number(s % 60).rightJustified(2, u'0');
}

void QcmQuizScreenState::updateOptions()
{
    if (m_questions.isEmpty()) {
        m_options.setOptions({}, {});
        return;
    }
    const QcmQuestion& q = current();
    QList<QColor> fills;
    for (int i = 0; i < q.options.size(); ++i) {
        QColor fill = kNeutral;
        if (examMode()) {
            if (m_selectedIndex == i)
                fill = kChosen;
        } else if (m_answered) {
            if (i == q.correctOptionIndex)
                fill = kRight;
            else if (m_selectedIndex == i)
                fill = kWrong;
        }
        fills.append(fill);
    }
    m_options.setOptions(q.options, fills);
}

void QcmQuizScreenState::recount()
{
    // From the answers themselves, so an answer given again never counts twice.
    int n = 0;
    for (qsizetype i = 0; i < m_questions.size() && i < m_userAnswers.size(); ++i)
        if (m_userAnswers[i] && *m_userAnswers[i] == m_questions[i].correctOptionIndex)
            ++n;
    m_score = n;
}

// ---------------------------------------------------------------- study and shared actions

void QcmQuizScreenState::answer(int index)
{
    if (m_questions.isEmpty() || m_answered || m_finished || index < 0 || index >= current().options.size())
        return;
    m_answered = true;
    m_selectedIndex = index;
    m_userAnswers[m_currentIndex] = index;
    recount();
    updateOptions();
    emit changed();
    if (examMode()) {
        snapshotLater();
        _advanceLater(m_currentIndex);
    }
}

QCoro::Task<> QcmQuizScreenState::_advanceLater(int index)
{
    const ScreenGuard alive = ScreenGuard::of(this);
    m_advancing = true;
    co_await QCoro::sleepFor(std::chrono::milliseconds(ExamClock::advanceDelayMs()));
    if (!alive)
        co_return;
    m_advancing = false;
    if (m_finished || m_currentIndex != index)
        co_return;
    if (m_currentIndex < m_questions.size() - 1) {
        ++m_currentIndex;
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
    m_userAnswers[m_currentIndex].reset();
    recount();
    updateOptions();
    emit changed();
}

void QcmQuizScreenState::_refreshBookmarkState()
{
    if (examMode() || m_questions.isEmpty())
        return;
    const QString id = BookmarksService::qidFor(current());
    BookmarksService bookmarks;
    const bool marked = bookmarks.isBookmarked(id);
    const std::optional<QString> note = bookmarks.noteFor(id);
    m_isBookmarked = marked;
    m_currentNote = note;
    emit changed();
}

void QcmQuizScreenState::toggleBookmark()
{
    _toggleBookmarkForCurrent();
}

void QcmQuizScreenState::_toggleBookmarkForCurrent()
{
    if (examMode() || m_questions.isEmpty())
        return;
    try {
        BookmarksService().toggleBookmark(current(), m_currentNote);
    } catch (const AppException& e) {
        MessageBar::instance()->showError(e.message());
    }
    _refreshBookmarkState();
}

void QcmQuizScreenState::editNote()
{
    _editNoteForCurrent();
}

QCoro::Task<> QcmQuizScreenState::_editNoteForCurrent()
{
    if (examMode() || m_questions.isEmpty())
        co_return;
    const ScreenGuard alive = ScreenGuard::of(this);
    const QcmQuestion question = current();
    QVariantMap properties;
    properties.insert(u"note"_s, currentNote());
    properties.insert(u"canDelete"_s, !currentNote().isEmpty());
    const QVariant result = co_await TrainingDialogs::show(this, u"BookmarkNoteDialog"_s, properties);
    if (!alive || result.typeId() != QMetaType::QString)
        co_return;
    const QString text = result.toString().trimmed();
    const std::optional<QString> note = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    try {
        BookmarksService bookmarks;
        bookmarks.updateNote(BookmarksService::qidFor(question), note);
        if (note)
            bookmarks.toggleBookmark(question, note);
    } catch (const AppException& e) {
        MessageBar::instance()->showError(e.message());
    }
    _refreshBookmarkState();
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
    co_await nav->pushForResult(Pages::url(Page::Bookmarks), QVariantMap(), RouteOptions());
    if (alive)
        _refreshBookmarkState();
}

// ---------------------------------------------------------------- the exam

void QcmQuizScreenState::setUpExam()
{
    const int n = int(m_questions.size());
    const auto newId = [this] {
        m_examStartDate = ExamClock::now();
        m_examId = u"exam_"_s + QString::number(m_examStartDate.toMSecsSinceEpoch());
    };
    if (m_resume) {
        m_currentIndex = std::clamp(m_resume->currentIndex, 0, n - 1);
        m_userAnswers = m_resume->userAnswers.mid(0, n);
        while (m_userAnswers.size() < n)
            m_userAnswers.append(std::nullopt);
        recount();
        m_remainingSeconds = m_resume->remainingSeconds;
        if (m_remainingSeconds >= 1) {
            m_examId = m_resume->id;
            m_examStartDate = m_resume->date;
            say(u"[QCM] Resume exam id="_s + m_examId + u" remaining="_s + QString::number(m_remainingSeconds)
                + u"s index="_s + QString::number(m_currentIndex) + u" date="_s + TrainingDates::format(m_examStartDate));
            snapshotLater();
        } else if (m_minutes && *m_minutes > 0) {
            newId();
            m_remainingSeconds = *m_minutes * 60;
            say(u"[QCM] Resume fallback -> new session id="_s + m_examId + u" remaining="_s
                + QString::number(m_remainingSeconds) + u's');
        }
    } else if (m_minutes && *m_minutes > 0) {
        m_remainingSeconds = *m_minutes * 60;
        newId();
        say(u"[QCM] New exam session id="_s + m_examId + u" remaining="_s + QString::number(m_remainingSeconds) + u's');
    }
    m_left = std::chrono::seconds(m_remainingSeconds);
    if (m_remainingSeconds > 0)
        startClock();
    // Stopped in the pause after an answer: the answer shows, final, and the exam goes on.
    if (m_resume && !m_examId.isEmpty() && m_userAnswers[m_currentIndex]) {
        m_answered = true;
        m_selectedIndex = m_userAnswers[m_currentIndex];
        _advanceLater(m_currentIndex);
    }
}

namespace {
// Whole seconds shown for a time left: 29:59 until the full 1799 s are gone.
int shownSeconds(std::chrono::milliseconds left)
{
    return left.count() <= 0 ? 0 : int((left.count() + 999) / 1000);
}
} // namespace

void QcmQuizScreenState::startClock()
{
    if (m_finished)
        return;
    if (!m_ticks) {
        m_ticks = ExamClock::makeTicks();
        connect(m_ticks.get(), &TickSource::tick, this, &QcmQuizScreenState::onTick);
    }
    m_deadline = Ticks::steadyNow() + m_left;
    m_ticks->start();
}

void QcmQuizScreenState::stopClock()
{
    if (!m_ticks || !m_ticks->isRunning())
        return;
    m_ticks->stop();
    m_left = std::max(m_deadline - Ticks::steadyNow(), std::chrono::milliseconds(0));
    m_remainingSeconds = shownSeconds(m_left);
}

void QcmQuizScreenState::onTick()
{
    if (!ScreenGuard::of(this) || m_finished)
        return;
    m_left = m_deadline - Ticks::steadyNow();
    m_remainingSeconds = shownSeconds(m_left);
    emit changed();
    if (m_remainingSeconds <= 0) {
        stopClock();
        _finishExam();
        return;
    }
    snapshotLater(Persist::Background);
}

ExamRecord QcmQuizScreenState::buildRecord(bool finished) const
{
    ExamRecord r;
    r.id = m_examId;
    r.date = finished ? m_examStartDate : ExamClock::now();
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

void QcmQuizScreenState::snapshotLater(Persist how)
{
    unawaited(_persistInProgress(how));
}

QCoro::Task<> QcmQuizScreenState::_persistInProgress(Persist how)
{
    // Nothing is written over the finished record.
    if (!examMode() || m_finished || m_examId.isEmpty())
        co_return;
    say(u"[QCM] Persist in-progress id="_s + m_examId + u" rem="_s + QString::number(m_remainingSeconds) + u"s idx="_s
        + QString::number(m_currentIndex) + u" score="_s + QString::number(m_score) + u'/'
        + QString::number(m_questions.size()));
    if (how != Persist::History)
        ExamStorageService().saveRunning(buildRecord(false), how == Persist::Background);
    else
        ExamStorageService().upsert(buildRecord(false));
}

void QcmQuizScreenState::submit()
{
    _confirmSubmit();
}

QCoro::Task<> QcmQuizScreenState::_confirmSubmit()
{
    if (!examMode() || m_finished)
        co_return;
    const ScreenGuard alive = ScreenGuard::of(this);
    const bool wasRunning = clockRunning();
    stopClock();
    const QVariant result = co_await TrainingDialogs::show(this, u"ExamSubmitDialog"_s, QVariantMap());
    if (!alive || m_finished)
        co_return;
    if (result.typeId() == QMetaType::Bool && result.toBool())
        co_await _finishExam();
    else if (wasRunning && m_remainingSeconds > 0)
        startClock();
}

QCoro::Task<bool> QcmQuizScreenState::_handleLeave()
{
    if (!examMode() || m_finished || m_examId.isEmpty())
        co_return true;
    const ScreenGuard alive = ScreenGuard::of(this);
    const bool wasRunning = clockRunning();
    stopClock();
    QVariantMap properties;
    properties.insert(u"remaining"_s, timeText());
    const QVariant result = co_await TrainingDialogs::show(this, u"ExamLeaveDialog"_s, properties);
    if (!alive)
        co_return false;
    if (m_finished)
        co_return false;
    const QString action = result.toString();
    if (action == u"submit"_s) {
        co_await _finishExam();
        co_return false;
    }
    if (action == u"save_exit"_s) {
        say(u"[QCM] Leave action: save_exit"_s);
        co_await _persistInProgress();
        co_return true;
    }
    if (action == u"leave"_s) {
        say(u"[QCM] Leave action: leave without saving (delete snapshot, no persist)"_s);
        m_saveOnExit = false;
        try {
            ExamStorageService().deleteById(m_examId);
            say(u"[QCM] Deleted snapshot for id="_s + m_examId);
        } catch (const std::exception& e) {
            say(u"[QCM] Delete snapshot failed: "_s + QString::fromUtf8(e.what()));
        }
        co_return true;
    }
    if (wasRunning && m_remainingSeconds > 0)
        startClock();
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
    emit leaving();
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav)
        co_return;
    if (toHub) {
        nav->pushAndRemoveUntil(Pages::url(Page::Cpl), {}, isFirstRoute);
    } else {
        nav->maybePop();
    }
}

QCoro::Task<> QcmQuizScreenState::_finishExam()
{
    // Once: the clock, the last answer, submit and leave all come here.
    if (m_finished || m_examId.isEmpty())
        co_return;
    const ScreenGuard alive = ScreenGuard::of(this);
    stopClock();
    m_finished = true;
    say(u"[QCM] Finish exam id="_s + m_examId + u" finalScore="_s + QString::number(m_score) + u'/'
        + QString::number(m_questions.size()) + u" rem="_s + QString::number(m_remainingSeconds) + u's');
    const ExamRecord record = buildRecord(true);
    emit changed();
    ExamStorageService().upsert(record);
    if (!alive)
        co_return;
    emit leaving();
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        const QUrl url = Pages::url(Page::QcmResults);
        const QVariantMap properties{
            {u"score"_s, m_score}, {u"total"_s, int(m_questions.size())}, {u"record"_s, record.toVariant()}};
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
    if (!examMode() || m_finished || !m_started)
        return;
    if (state == Qt::ApplicationInactive || state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
        if (clockRunning()) {
            stopClock();
            m_pausedByFocusLoss = true;
        }
        if (m_saveOnExit && m_remainingSeconds > 0)
            snapshotLater();
    } else if (state == Qt::ApplicationActive) {
        if (m_pausedByFocusLoss && m_remainingSeconds > 0) {
            m_pausedByFocusLoss = false;
            startClock();
        }
    }
}
