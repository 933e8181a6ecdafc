/*
 * Shows the controls and hides them on the first beat of a tick source, which is reused until the
 * delay changes.
 */
#include "PlayerControls.h"

PlayerControls::PlayerControls(QObject* parent) : QObject(parent) {}

PlayerControls::~PlayerControls() = default;

void PlayerControls::showNowAndAutoHide()
{
    setVisible(true);
    if (!m_hide || m_hideInterval != m_hideDelay) {
        if (m_hide) {
            m_hide->stop();
            // Deleted later, because a handler of visibleChanged() may call this from within the
            // source's own tick.
            m_hide.release()->deleteLater();
        }
        m_hide = Ticks::make(m_hideDelay);
        m_hideInterval = m_hideDelay;
        connect(m_hide.get(), &TickSource::tick, this, [this] {
            // The source would beat again; stopping it makes this a single wait.
            m_hide->stop();
            setVisible(false);
        });
    }
    // Started again: the wait counts from this action.
    m_hide->start();
}

void PlayerControls::stop()
{
    if (m_hide)
        m_hide->stop();
}

void PlayerControls::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}
