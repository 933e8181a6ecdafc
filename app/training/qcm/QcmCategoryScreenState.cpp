/*
 * Holds the choices for a question run and turns them into the quiz page's construction values.
 * start() loads the bank through QcmQuestionService, setBank() takes it in, and the setters and
 * toggles then change selection, mode, count and duration. QcmCategoryModel keeps no data: it
 * reads bank and selection from its owner, so each change of either is followed by refresh().
 * updateMaxQuestions() comes after that, fitting the count to the selection and emitting changed()
 * for the whole state. startQuiz() pushes the page that runPage() builds from shuffled questions.
 */
#include "QcmCategoryScreenState.h"

#include "QcmQuestionService.h"
#include "core/AppException.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "core/Logging.h"
#include "navigation/Navigation.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

QcmCategoryModel::QcmCategoryModel(QcmCategoryScreenState* owner) : m_owner(owner) {}

int QcmCategoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_owner->bank().size());
}

QVariant QcmCategoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_owner->bank().size())
        return {};
    const QcmCategory& category = m_owner->bank().at(index.row());
    switch (role) {
    case NameRole:
        return category.first;
    case CountRole:
        return int(category.second.size());
    case SelectedRole:
        return m_owner->selected().contains(category.first);
    // Gives the owning state object itself, the same one for each row, so that a tile can reach
    // its methods.
    case ChoiceRole:
        return QVariant::fromValue(m_owner);
    default:
        return {};
    }
}

QHash<int, QByteArray> QcmCategoryModel::roleNames() const
{
    return {{NameRole, "name"}, {CountRole, "count"}, {SelectedRole, "selected"}, {ChoiceRole, "choice"}};
}

// A reset makes the views read all rows again; call it after a change of the bank or the
// selection, as the model cannot notice one itself.
void QcmCategoryModel::refresh()
{
    beginResetModel();
    endResetModel();
}

QcmCategoryScreenState::QcmCategoryScreenState(QObject* parent) : QObject(parent), m_model(this) {}

void QcmCategoryScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    // On the next turn: the page is a route of its navigator by then, so the screen guard
    // lets the bank through.
    QTimer::singleShot(0, this, [this] { _load(); });
}

QCoro::Task<> QcmCategoryScreenState::_load()
{
    // Taken before the wait and tested after it on both the normal and the error path, because the
    // screen may have closed meanwhile and no member may be touched then.
    const ScreenGuard alive = ScreenGuard::of(this);
    try {
        QcmBank bank = co_await QcmQuestionService().loadQuestions();
        if (!alive)
            co_return;
        setBank(std::move(bank));
    } catch (const AppException& e) {
        if (!alive)
            co_return;
        m_loading = false;
        m_error = u"Error: "_s + e.message();
        emit changed();
    }
}

void QcmCategoryScreenState::setBank(QcmBank bank)
{
    // Marks the state as started, so a later start() does not load over a bank that was handed in.
    m_started = true;
    m_bank = std::move(bank);
    m_loading = false;
    m_error.clear();
    m_model.refresh();
    updateMaxQuestions();
}

// Also carries the change signal for its callers, which emit none themselves. Example with a count
// of 5: categories of 4 and 3 questions selected give a maximum of 7 and leave 5; dropping the
// first gives a maximum of 3 and a count of 3; taking it back raises the maximum to 7, but the
// count stays 3.
void QcmCategoryScreenState::updateMaxQuestions()
{
    int total = 0;
    for (const QcmCategory& category : m_bank)
        if (m_selected.contains(category.first))
            total += int(category.second.size());
    // At least 1 even with nothing selected, as std::clamp needs a lower bound that is not above
    // the upper one.
    m_maximum = std::max(total, 1);
    m_count = std::clamp(m_count, 1, m_maximum);
    emit changed();
}

void QcmCategoryScreenState::toggle(int row)
{
    if (row < 0 || row >= m_bank.size())
        return;
    const QString& name = m_bank.at(row).first;
    // removeOne() tells whether the name was there, so one call both tests and deselects. A newly
    // selected name goes to the end, which keeps the order of selection.
    if (!m_selected.removeOne(name))
        m_selected.append(name);
    m_model.refresh();
    updateMaxQuestions();
}

void QcmCategoryScreenState::selectAll()
{
    m_selected.clear();
    for (const QcmCategory& category : m_bank)
        m_selected.append(category.first);
    m_model.refresh();
    updateMaxQuestions();
}

void QcmCategoryScreenState::clear()
{
    m_selected.clear();
    m_model.refresh();
    updateMaxQuestions();
}

void QcmCategoryScreenState::setQuestionCount(int count)
{
    // Clamping first makes increment() at the maximum a no-op: 7 + 1 becomes 7 again, equals the
    // present count, and no signal is sent.
    count = std::clamp(count, 1, m_maximum);
    if (count == m_count)
        return;
    m_count = count;
    emit changed();
}

void QcmCategoryScreenState::increment()
{
    setQuestionCount(m_count + 1);
}

void QcmCategoryScreenState::decrement()
{
    setQuestionCount(m_count - 1);
}

void QcmCategoryScreenState::setExamMode(bool exam)
{
    if (exam == m_exam)
        return;
    m_exam = exam;
    emit changed();
}

QStringList QcmCategoryScreenState::durationLabels() const
{
    QStringList out;
    for (int minutes : kDurations)
        out.append(QString::number(minutes) + u" min"_s);
    return out;
}

void QcmCategoryScreenState::setDurationIndex(int index)
{
    // The minutes are stored, not the index; durationIndex() finds the position again.
    if (index < 0 || index >= kDurations.size() || kDurations.at(index) == m_duration)
        return;
    m_duration = kDurations.at(index);
    emit changed();
}

int QcmCategoryScreenState::columns(double width)
{
    if (width >= 1100)
        return 4;
    if (width >= 820)
        return 3;
    if (width >= 560)
        return 2;
    return 1;
}

double QcmCategoryScreenState::tileRatio(int columns)
{
    if (columns <= 1)
        return 3;
    return columns == 2 ? 2.8 : 2.6;
}

// The whole pool is shuffled before it is cut, so study mode gets a random sample over all
// selected categories rather than the start of the first one. Exam mode keeps the full pool and
// ignores the count.
QList<QcmQuestion> QcmCategoryScreenState::runQuestions() const
{
    QList<QcmQuestion> pool;
    for (const QString& name : m_selected)
        for (const QcmCategory& category : m_bank)
            if (category.first == name)
                pool.append(category.second);
    std::shuffle(pool.begin(), pool.end(), *QRandomGenerator::global());
    // The size test matters because resize() also grows a list: an empty pool with a count of 1
    // would otherwise gain one blank question.
    if (!m_exam && pool.size() > m_count)
        pool.resize(m_count);
    return pool;
}

std::optional<std::pair<QUrl, QVariantMap>> QcmCategoryScreenState::runPage() const
{
    if (m_selected.isEmpty())
        return std::nullopt;
    const QList<QcmQuestion> questions = runQuestions();
    // A selected category may hold no questions, so a selection alone does not prove there is
    // something to run.
    if (questions.isEmpty())
        return std::nullopt;
    QVariantMap properties{{u"questions"_s, questionsToVariant(questions)},
                           {u"mode"_s, m_exam ? u"exam"_s : u"study"_s},
                           {u"categories"_s, m_selected}};
    if (m_exam)
        properties.insert(u"examMinutes"_s, m_duration);
    return std::pair{Pages::url(Page::QcmQuiz), properties};
}

void QcmCategoryScreenState::startQuiz()
{
    // Each call shuffles anew, so two runs with the same choices differ in order.
    const auto page = runPage();
    if (!page)
        return;
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
        nav->push(page->first, page->second);
}

void QcmCategoryScreenState::back()
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
        nav->pushAndRemoveUntil(Pages::url(Page::Cpl), {}, isFirstRoute);
}

void QcmCategoryScreenState::openExams()
{
    pushPage(this, Page::MyExams, {}, lcTraining);
}

void QcmCategoryScreenState::openBookmarks()
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
        nav->push(Pages::url(Page::Bookmarks));
}
