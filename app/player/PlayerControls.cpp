#include "PlayerControls.h"

PlayerControls::PlayerControls(QObject* parent) : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setVisible(false); });
}

void PlayerControls::showNowAndAutoHide()
{
    setVisible(true);
    m_hideTimer.start();
}

void PlayerControls::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}
