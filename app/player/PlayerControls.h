#pragma once
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

// Whether the player's controls are shown: each action shows them, and they hide once a delay
// has passed with no further action.
class PlayerControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player's screen state makes its controls.")

    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)

public:
    explicit PlayerControls(QObject* parent = nullptr);

    bool visible() const { return m_visible; }
    // Takes effect for the waits started afterwards.
    void setHideDelay(std::chrono::milliseconds delay) { m_hideTimer.setInterval(delay); }

    // Shows the controls and starts the wait for hiding them again.
    void showNowAndAutoHide();
    // The controls stay as they are for good.
    void stop() { m_hideTimer.stop(); }

signals:
    void visibleChanged();

private:
    void setVisible(bool visible);

    bool m_visible = true;
    QTimer m_hideTimer;
};
