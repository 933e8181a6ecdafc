/*
 * Loads the question bank, keeps the ticked categories and the size of a run, and starts the run.
 * A load ends in setQuestions, which groups the cards by category; each tick then goes through
 * updateMaxQuestions, which recounts the cards on offer and pulls the run's size into range. The
 * selectionChanged signal also rebuilds the category rows, so whatever alters names, counts or
 * ticks has to emit it.
 */
#include "QrScreenState.h"

#include "QuestionService.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Qt::StringLiterals;

// The rows are a copy built from m_categories, m_counts and m_selected, renewed as a whole at each
// selectionChanged.
QrScreenState::QrScreenState(QObject* parent)
    : QObject(parent), m_categoryRows({"name", "cardCount", "selected"}, this)
{
    connect(this, &QrScreenState::selectionChanged, this, [this] {
        QList<QVariantMap> rows;
        for (const QString& name : std::as_const(m_categories))
            rows.append({{u"name"_s, name},
                         {u"cardCount"_s, m_counts.value(name, 0)},
                         {u"selected"_s, m_selected.contains(name)}});
        m_categoryRows.setRows(rows);
    });
}

void QrScreenState::setQuestionCount(double count)
{
    const double whole = std::round(count);
    // With nothing on offer the count is 0, otherwise it lies between 1 and the maximum: 12.6
    // rounds to 13 and becomes 10 when 10 cards are ticked. The test on the maximum also keeps
    // std::clamp from getting a lower bound above its upper one.
    const double clamped = m_maxQuestions > 0 ? std::clamp(whole, 1.0, double(m_maxQuestions)) : 0.0;
    if (clamped == m_questionCount)
        return;
    m_questionCount = clamped;
    emit selectionChanged();
}

void QrScreenState::setQuestions(const QuestionList& cards)
{
    m_all = cards;
    m_categories.clear();
    m_counts.clear();
    for (const Question& c : m_all) {
        // The name is listed at the first card of its category, before the increment below creates
        // the hash entry; the other way round no name would ever be listed.
        if (!m_counts.contains(c.category))
            m_categories.append(c.category);
        ++m_counts[c.category];
    }
    std::sort(m_categories.begin(), m_categories.end()); // code unit order
    m_loading = false;
    emit loaded();
    emit selectionChanged();
}

void QrScreenState::load()
{
    // On the next turn: the page is a route of its navigator by then, so the screen guard
    // lets the bank through.
    QTimer::singleShot(0, this, [this] { loadData(); });
}

QCoro::Task<> QrScreenState::loadData()
{
    // Taken before the wait, as the page may be gone when the cards arrive; no member may be
    // touched after it until the guard has been asked.
    const ScreenGuard alive = ScreenGuard::of(this);
    QuestionList cards;
    try {
        cards = co_await QuestionService().loadQuestions();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Failed to load questions:" << e.what();
    }
    // After a failed read the list is empty and still handed on, so that loading ends.
    if (alive)
        setQuestions(cards);
}

void QrScreenState::updateMaxQuestions()
{
    m_maxQuestions = 0;
    if (!m_selected.isEmpty())
        for (const Question& c : m_all)
            if (m_selected.contains(c.category))
                ++m_maxQuestions;
    // The order matters for a run's size: from 10, ticking 4 cards gives 4, unticking them gives
    // 0, and ticking 25 others then gives 1, not 10.
    if (m_questionCount > m_maxQuestions)
        m_questionCount = m_maxQuestions;
    if (m_maxQuestions > 0 && m_questionCount < 1)
        m_questionCount = 1;
    emit selectionChanged();
}

void QrScreenState::toggleCategory(const QString& category)
{
    // removeOne tells whether the name was ticked, so one call both tests and unticks, and a name
    // is never held twice.
    if (!m_selected.removeOne(category))
        m_selected.append(category);
    updateMaxQuestions();
}

void QrScreenState::selectAll()
{
    m_selected = m_categories;
    updateMaxQuestions();
}

void QrScreenState::clearSelection()
{
    m_selected.clear();
    updateMaxQuestions();
}

void QrScreenState::increment()
{
    if (m_questionCount < m_maxQuestions)
        setQuestionCount(m_questionCount + 1);
}

void QrScreenState::decrement()
{
    if (m_questionCount > 1)
        setQuestionCount(m_questionCount - 1);
}

QuestionList QrScreenState::drawCards() const
{
    if (m_selected.isEmpty())
        return {};
    QuestionList pool;
    for (const Question& c : m_all)
        if (m_selected.contains(c.category))
            pool.append(c);
    std::mt19937 random(QRandomGenerator::global()->generate());
    std::shuffle(pool.begin(), pool.end(), random);
    // Cutting the shuffled pool draws without repeats; the smaller of the two sizes keeps resize
    // from adding blank cards.
    pool.resize(std::min<qsizetype>(pool.size(), qsizetype(m_questionCount)));
    return pool;
}

void QrScreenState::startQuiz()
{
    const QuestionList cards = drawCards();
    if (cards.isEmpty())
        return;
    QVariantList values;
    // These keys are the ones QuizScreenState::setCardValues reads back.
    for (const Question& c : cards)
        values.append(QVariantMap{{u"category"_s, c.category}, {u"question"_s, c.question}, {u"answer"_s, c.answer}});
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
        nav->push(Pages::url(Page::Quiz), {{u"cards"_s, values}});
}

void QrScreenState::openBookmarks()
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
        nav->push(Pages::url(Page::Bookmarks), {});
}
