#include "QcmResultsScreenState.h"

#include "ExamRetest.h"
#include "core/AppException.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "shell/HomeScreenState.h"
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
    return QString::number(local.date().year()) + local.toString(u"-MM-dd  HH:mm"_s);
}

void QcmResultsScreenState::tryAgain()
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        const auto [url, properties] = HomeScreenState::screen(u"QcmCategoryScreen"_s, u"QCM"_s);
        nav->pushAndRemoveUntil(url, properties, isFirstRoute);
    }
}

void QcmResultsScreenState::retestMistakes()
{
    ExamRetest::start(this, m_record);
}

void QcmResultsScreenState::review()
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        const auto [url, properties] = HomeScreenState::screen(u"ExamReviewScreen"_s, u"Révision de l'examen"_s,
                                                               {{u"record"_s, m_record.toVariant()}});
        nav->push(url, properties);
    }
}

void QcmResultsScreenState::openExams()
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        const auto [url, properties] = HomeScreenState::screen(u"MyExamsScreen"_s, u"Mes examens"_s);
        nav->push(url, properties);
    }
}
