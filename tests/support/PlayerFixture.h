#pragma once
#include "FakeUrlLauncher.h"
#include "FakeWindowManager.h"
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "ui/MessageBar.h"

#include <QStringList>
#include <memory>

// What the video player's tests set up alike: a fake window, a desktop handler that only
// notes what it is given, an empty navigator shown offscreen, and the notices the message bar
// shows meanwhile.
class PlayerFixture {
protected:
    std::unique_ptr<FakeWindowManager> wm;
    FakeUrlLauncher launcher;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;
    QStringList notices;

    // From init(); the test checks `nav` afterwards.
    void setUpPlayer()
    {
        wm = std::make_unique<FakeWindowManager>();
        WindowManager::setInstance(wm.get());
        launcher = {};
        UrlLauncher::setInstance(&launcher);
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        MessageBar::instance()->hide();
        notices.clear();
        m_noticeConnection = QObject::connect(MessageBar::instance(), &MessageBar::changed, [this] {
            if (MessageBar::instance()->isVisible())
                notices << MessageBar::instance()->text();
        });
    }

    // From cleanup(): the page goes, then the window. Returns the QML warnings seen meanwhile.
    QStringList tearDownPlayer()
    {
        QObject::disconnect(m_noticeConnection);
        const QStringList warnings = harness ? harness->warnings : QStringList();
        harness.reset();
        nav = nullptr;
        WindowManager::setInstance(nullptr);
        UrlLauncher::setInstance(nullptr);
        wm.reset();
        MessageBar::instance()->hide();
        return warnings;
    }

private:
    QMetaObject::Connection m_noticeConnection;
};
