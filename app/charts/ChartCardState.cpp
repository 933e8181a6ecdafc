#include "ChartCardState.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "navigation/RootNavigator.h"
#include "ui/MessageBar.h"

#include <QDebug>

using namespace Qt::StringLiterals;

const QUrl ChartCardState::kViewerPage(u"qrc:/qt/qml/Skyvane/charts/FullScreenImageViewer.qml"_s);

void ChartCardState::setTimes(const QStringList& labels, const QStringList& urls, bool restart)
{
    const bool timesDiffer = labels != m_labels || urls != m_urls;
    m_labels = labels;
    m_urls = urls;
    if (timesDiffer)
        emit timesChanged();
    const int index = restart ? 0 : std::clamp(m_index, 0, std::max(0, int(m_labels.size()) - 1));
    if (index != m_index) {
        m_index = index;
        emit currentChanged();
        emit includedChanged();
    } else if (timesDiffer) {
        emit currentChanged();
        emit includedChanged();
    }
}

QVariantList ChartCardState::timeline() const
{
    QVariantList list;
    auto* self = const_cast<ChartCardState*>(this);
    for (int i = 0; i < m_labels.size(); ++i)
        list.append(QVariantMap{{u"label"_s, m_labels.at(i)},
                                {u"index"_s, i},
                                {u"card"_s, QVariant::fromValue(self)}});
    return list;
}

void ChartCardState::setIndex(int index)
{
    if (m_labels.isEmpty())
        return;
    index = std::clamp(index, 0, int(m_labels.size()) - 1);
    if (index == m_index)
        return;
    m_index = index;
    emit currentChanged();
    emit includedChanged();
}

void ChartCardState::navigateTime(int delta)
{
    setIndex(m_index + delta);
}

void ChartCardState::selectTime(int index)
{
    setIndex(index);
}

void ChartCardState::openViewer(const QRectF& origin)
{
    RootNavigator* nav = RootNavigator::root();
    if (!nav || currentImageUrl().isEmpty())
        return;
    try {
        nav->push(kViewerPage, {{u"imageUrl"_s, currentImageUrl()}, {u"originRect"_s, origin}});
    } catch (const AppException& e) {
        qCWarning(lcCharts).noquote() << e.message();
        MessageBar::instance()->showError(e.message());
    }
}
