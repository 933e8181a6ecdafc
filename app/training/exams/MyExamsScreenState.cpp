/*
 * Feeds the exam history to its screen and carries out what is asked of a card: continue, retest,
 * review and delete. The records sit in m_exams, which the list model reads through its owner, and
 * _setExamsImmediate is where they are replaced and the views told. Actions come in as row numbers
 * and are turned into records at once, because the rows can change while a page or dialog is open.
 * The coroutines take their record by value and ask a ScreenGuard after waiting before they touch
 * the screen again. Deletions empty the cards first, then write, and put the cards back when the
 * write fails.
 */
#include "MyExamsScreenState.h"

#include "ExamRetest.h"
#include "ExamStorageService.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Timeout.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "navigation/Navigation.h"
#include "training/TrainingDates.h"
#include "training/TrainingDialogs.h"
#include "training/TrainingMirror.h"
#include "training/qcm/QcmQuizScreenState.h"
#include "ui/MessageBar.h"

#include <QCoroSignal>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QColor kRed(0xE5, 0x39, 0x35);
}

// The model holds no records of its own; rows and data are read from the owner on each call.
ExamListModel::ExamListModel(MyExamsScreenState* owner) : m_owner(owner) {}

int ExamListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_owner->exams().size());
}

QVariant ExamListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_owner->exams().size())
        return {};
    const ExamRecord& r = m_owner->exams().at(index.row());
    switch (role) {
    case TitleRole:
        // The number is the place in the list, not part of the record: after the first card is
        // deleted, "Examen 2" becomes "Examen 1".
        return u"Examen "_s + QString::number(index.row() + 1);
    case DateRole:
        return MyExamsScreenState::dateText(r.date);
    case InProgressRole:
        return !r.completed;
    case TimerChipRole:
        return MyExamsScreenState::timerChip(r);
    case CategoriesRole:
        return r.categories.join(u", "_s);
    case ScoreChipRole:
        return MyExamsScreenState::scoreChip(r);
    case ContinueTextRole:
        return MyExamsScreenState::continueText(r);
    case HasTimeLeftRole:
        return MyExamsScreenState::hasTimeLeft(r);
    case HasMistakesRole:
        return ExamRetest::hasMistakes(r);
    case HistoryRole:
        // Each row carries the screen state itself, so a card can reach its actions.
        return QVariant::fromValue(m_owner);
    default:
        return {};
    }
}

// Views find a role by these names, so a role added to data() needs an entry here too.
QHash<int, QByteArray> ExamListModel::roleNames() const
{
    return {{TitleRole, "title"},
            {DateRole, "dateText"},
            {InProgressRole, "inProgress"},
            {TimerChipRole, "timerChip"},
            {CategoriesRole, "categoriesText"},
            {ScoreChipRole, "scoreChip"},
            {ContinueTextRole, "continueText"},
            {HasTimeLeftRole, "hasTimeLeft"},
            {HasMistakesRole, "hasMistakes"},
            {HistoryRole, "history"}};
}

// A full reset: the views drop their rows and read them all again, which also renews the numbered
// titles.
void ExamListModel::refresh()
{
    beginResetModel();
    endResetModel();
}

// The model only stores the pointer here; it reads through it later, when this object is complete.
MyExamsScreenState::MyExamsScreenState(QObject* parent) : QObject(parent), m_model(this) {}

QString MyExamsScreenState::dateText(const QDateTime& date)
{
    return date.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

QString MyExamsScreenState::percentText(const ExamRecord& record)
{
    return percentWhole(record.score, record.total);
}

QString MyExamsScreenState::scoreChip(const ExamRecord& record)
{
    return QString::number(record.score) + u'/' + QString::number(record.total) + u" ("_s + percentText(record)
        + u"%)"_s;
}

QString MyExamsScreenState::timerChip(const ExamRecord& record)
{
    // Time left is shown on the clock's format; without it the chip falls back to the whole
    // duration, such as "30 min".
    return hasTimeLeft(record) ? QcmQuizScreenState::formatTime(record.remainingSeconds)
                               : QString::number(record.durationMinutes) + u" min"_s;
}

QString MyExamsScreenState::continueText(const ExamRecord& record)
{
    return u"Continue ("_s
        + (hasTimeLeft(record) ? QcmQuizScreenState::formatTime(record.remainingSeconds)
                               : QString::number(record.durationMinutes) + u" min"_s)
        + u')';
}

// Gathers what the quiz page needs to take the exam up. The full duration is passed in any case,
// and the stored record only when time is left; without that record the page has the same
// questions but no earlier state to go on from.
std::pair<QUrl, QVariantMap> MyExamsScreenState::continuePage(const ExamRecord& record)
{
    QVariantMap properties{{u"questions"_s, questionsToVariant(record.questions)},
                           {u"mode"_s, u"exam"_s},
                           {u"examMinutes"_s, record.durationMinutes},
                           {u"categories"_s, record.categories}};
    if (hasTimeLeft(record))
        properties.insert(u"resumeRecord"_s, record.toVariant());
    return {Pages::url(Page::QcmQuiz), properties};
}

void MyExamsScreenState::start()
{
    // Later calls do nothing, so the first load is queued once however often the page calls this.
    if (m_started)
        return;
    m_started = true;
    // On the next turn: the page is a route of its navigator by then, so the screen guard
    // lets the history through.
    QTimer::singleShot(0, this, [this] { _loadExams(); });
}

void MyExamsScreenState::_loadExams()
{
    // Taken before the history is read and asked after it, so the result is not set on a screen
    // that has gone.
    const ScreenGuard alive = ScreenGuard::of(this);
    QList<ExamRecord> list = ExamStorageService().getAll();
    if (alive)
        _setExamsImmediate(std::move(list));
}

void MyExamsScreenState::_setExamsImmediate(QList<ExamRecord> exams)
{
    // The list is replaced before the model is reset, since the views ask for the new rows during
    // the reset. Pointers handed out by at() are no longer valid after this line.
    m_exams = std::move(exams);
    m_loading = false;
    m_model.refresh();
    emit changed();
}

// Null for a row outside the list, which the callers take as nothing to do. The pointer goes into
// m_exams and holds only until that list is replaced.
const ExamRecord* MyExamsScreenState::at(int row) const
{
    return row >= 0 && row < m_exams.size() ? &m_exams.at(row) : nullptr;
}

void MyExamsScreenState::continueExam(int row)
{
    // A finished exam is not continued, even if a view asks for it.
    if (const ExamRecord* r = at(row); r && !r->completed)
        _continue(*r);
}

// The record is a copy in the coroutine's frame: m_exams may be replaced while the page is open,
// and a reference into it would dangle.
QCoro::Task<> MyExamsScreenState::_continue(ExamRecord record)
{
    const ScreenGuard alive = ScreenGuard::of(this);
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav)
        co_return;
    const auto [url, properties] = continuePage(record);
    // If no route comes back there is nothing to wait for, and the list is simply read again.
    Route* route = nav->push(url, properties);
    // The run leaves by a pop, or by putting its results in its place.
    if (route)
        co_await qCoro(route, &Route::popped);
    // The run may have saved, finished or dropped its exam, so the cards are read anew once its
    // page has gone.
    if (alive)
        _loadExams();
}

void MyExamsScreenState::retest(int row)
{
    if (const ExamRecord* r = at(row))
        ExamRetest::start(this, *r);
}

void MyExamsScreenState::review(int row)
{
    const ExamRecord* r = at(row);
    if (!r)
        return;
    // The record travels as a variant of its own, so the review page does not depend on this list.
    pushPage(this, Page::ExamReview, {{u"record"_s, r->toVariant()}}, lcTraining);
}

void MyExamsScreenState::deleteOne(int row)
{
    if (const ExamRecord* r = at(row))
        _deleteOne(*r);
}

// Takes a copy for the same reason as _continue: the row may be gone by the time the dialog is
// answered.
QCoro::Task<> MyExamsScreenState::_deleteOne(ExamRecord record)
{
    const ScreenGuard alive = ScreenGuard::of(this);
    QVariantMap dialog;
    dialog.insert(u"title"_s, u"Supprimer cet examen"_s);
    dialog.insert(u"message"_s, u"Confirmez la suppression de cet examen daté du\n"_s + dateText(record.date) + u'.');
    dialog.insert(u"icon"_s, QString(QChar(0xF2ED)));
    dialog.insert(u"confirmLabel"_s, u"Supprimer"_s);
    const QVariant answer = co_await TrainingDialogs::show(this, u"GlassConfirmDialog"_s, dialog);
    // Only a real boolean true confirms. The type is checked first because toBool() would also
    // turn a text or a number into true.
    if (!alive || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    // Kept so that _written can restore the cards if the deletion fails.
    const QList<ExamRecord> before = m_exams;
    QList<ExamRecord> shown = m_exams;
    shown.removeIf([&](const ExamRecord& r) { return r.id == record.id; });
    // The card leaves before the store is written, so the screen answers at once.
    _setExamsImmediate(std::move(shown));
    // Read before the deletion and before any wait, so it tells whether this deletion had an
    // account to reach.
    const bool signedIn = ExamStorageService::mirror().signedInUid().has_value();
    const bool written = _written([&] { ExamStorageService().deleteById(record.id); }, before);
    if (!written)
        co_return;
    bool cloudFailed = false;
    // Without an account there is no cloud result to wait for, and the message speaks of a plain
    // deletion.
    if (signedIn)
        cloudFailed = co_await _cloudFailed(QStringList(record.id));
    // Asked again because the wait for the cloud can outlast the screen. The deletion stands; only
    // the message is left out.
    if (!alive)
        co_return;
    const QString done =
        cloudFailed ? u"Examen supprimé sur cet appareil, mais pas dans le cloud"_s : u"Examen supprimé"_s;
    MessageBar::instance()->show(done, kRed);
}

// Runs the deletion at once, in the caller's turn, so the lambdas may capture by reference. Only
// an AppException counts as a failed write; any other exception passes through.
bool MyExamsScreenState::_written(const std::function<void()>& deletion, const QList<ExamRecord>& before)
{
    try {
        deletion();
        return true;
    } catch (const AppException& e) {
        qCWarning(lcTraining).noquote() << "An exam deletion could not be written:" << e.message();
    }
    // Nothing was deleted: the cards come back.
    _setExamsImmediate(before);
    MessageBar::instance()->show(u"La suppression n'a pas pu être enregistrée sur cet appareil."_s, kRed);
    return false;
}

QCoro::Task<bool> MyExamsScreenState::_cloudFailed(QStringList ids)
{
    // A removal that did not reach the cloud is said so: it is tried again at the next start.
    TrainingMirror& mirror = ExamStorageService::mirror();
    // Waits until the mirror is idle, for at most twice its own time limit. A timeout or an error
    // is swallowed because the wait decides nothing: the pending removals do.
    try {
        co_await withTimeout(mirror.idle(), TrainingMirror::timeLimit() * 2);
    } catch (...) {
        // the time is up: what is left is judged below
    }
    // One removal still pending is enough: with three ids and one left, the whole deletion is
    // reported as not in the cloud. An empty list gives false.
    co_return std::any_of(ids.begin(), ids.end(), [&](const QString& id) { return mirror.isRemovalPending(id); });
}

void MyExamsScreenState::deleteAll()
{
    // The task is not awaited: a QCoro task starts at once and goes on by itself after its handle
    // is dropped.
    _deleteAll();
}

QCoro::Task<> MyExamsScreenState::_deleteAll()
{
    const ScreenGuard alive = ScreenGuard::of(this);
    QVariantMap dialog;
    dialog.insert(u"title"_s, u"Supprimer tous les examens"_s);
    dialog.insert(u"message"_s, u"Voulez-vous vraiment supprimer tous les examens ? Cette action est irréversible."_s);
    dialog.insert(u"icon"_s, QString(QChar(0xF1F8)));
    dialog.insert(u"confirmLabel"_s, u"Supprimer tout"_s);
    const QVariant answer = co_await TrainingDialogs::show(this, u"GlassConfirmDialog"_s, dialog);
    // Closing the dialog without an answer counts as a no, as for a single exam.
    if (!alive || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    const QList<ExamRecord> before = m_exams;
    _setExamsImmediate({});
    const bool signedIn = ExamStorageService::mirror().signedInUid().has_value();
    // The ids are collected from the store before it is cleared, as they cannot be read from it
    // afterwards, and _cloudFailed needs them. The list on screen has already been emptied.
    QStringList ids;
    for (const ExamRecord& r : ExamStorageService::records())
        ids << r.id;
    // On failure _written has already restored the cards and shown its message, so nothing more is
    // said here.
    const bool written = _written([] { ExamStorageService().clearAll(); }, before);
    if (!written)
        co_return;
    bool cloudFailed = false;
    if (signedIn)
        cloudFailed = co_await _cloudFailed(ids);
    if (!alive)
        co_return;
    // Reached only after the local deletion succeeded; the two texts differ in whether the cloud
    // followed in time.
    MessageBar::instance()->show(cloudFailed ? u"Tous les examens ont été supprimés sur cet appareil, mais pas dans le cloud"_s
                                             : u"Tous les examens ont été supprimés"_s,
                                 kRed);
}
