#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

#include "platform/TickSource.h"

// Whether the player's controls are shown: each action shows them, and they hide once a delay
// has passed with no further action (the first beat of a source of that interval).
class PlayerControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player's screen state makes its controls.")

    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)

public:
    explicit PlayerControls(QObject* parent = nullptr);
    ~PlayerControls() override;

    bool visible() const { return m_visible; }
    // Takes effect for the waits started afterwards.
    void setHideDelay(std::chrono::milliseconds delay) { m_hideDelay = delay; }

    // Shows the controls and starts the wait for hiding them again.
    void showNowAndAutoHide();
    // The controls stay as they are for good.
    void stop();

signals:
    void visibleChanged();

private:
    void setVisible(bool visible);

    bool m_visible = true;
    std::chrono::milliseconds m_hideDelay{3000};
    std::unique_ptr<TickSource> m_hide;
    std::chrono::milliseconds m_hideInterval{0};  // the interval m_hide was made with
};
