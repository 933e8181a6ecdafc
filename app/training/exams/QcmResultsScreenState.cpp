/*
 * Fills the results page and leads on from it. Score, total and record come in through setUp or
 * through the page's properties, and every change is announced by the one changed signal, on which
 * all the derived texts are read again. The ways on either hand the held record over, to a retest
 * or a review, or open a page without it.
 */
#include "QcmResultsScreenState.h"

#include "ExamRetest.h"
#include "core/AppException.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "core/Logging.h"
#include "navigation/Navigation.h"
#include "training/TrainingDates.h"

#include <QJSValue>

using namespace Qt::StringLiterals;

void QcmResultsScreenState::setUp(int score, int total, ExamRecord record)
{
    m_score = score;
    m_total = total;
    m_record = std::move(record);
    emit changed();
}

void QcmResultsScreenState::setRecordValue(const QVariant& value)
{
    // A value handed over by a page arrives as a script value.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    try {
        m_record = ExamRecord::fromVariant(plain);
    } catch (const AppException&) {
        // A record that cannot be read becomes a default one, so nothing of an earlier record
        // stays on show.
        m_record = {};
    }
    emit changed();
}

QString QcmResultsScreenState::percentText() const
{
    return percentOneDecimal(m_score, m_total) + u'%';
}

QString QcmResultsScreenState::scoreLine() const
{
    return QString::number(m_score) + u" / "_s + QString::number(m_total);
}

QString QcmResultsScreenState::formatDate(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    // The year is put in front as a plain number and the pattern starts at its hyphen: 2025, then
    // "-03-07  09:05".
    return QString::number(local.date().year()) + local.toString(u"-MM-dd  HH:mm"_s);
}

void QcmResultsScreenState::tryAgain()
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        nav->pushAndRemoveUntil(Pages::url(Page::QcmCategory), {}, isFirstRoute);
    }
}

void QcmResultsScreenState::retestMistakes()
{
    ExamRetest::start(this, m_record);
}

void QcmResultsScreenState::review()
{
    pushPage(this, Page::ExamReview, {{u"record"_s, m_record.toVariant()}}, lcTraining);
}

void QcmResultsScreenState::openExams()
{
    pushPage(this, Page::MyExams, {}, lcTraining);
}
