#pragma once
// A wizard step's page in an offscreen window: a navigator over a plain home page, the file
// choosers faked, and the clicks, files and hand-ons that the tests of the PDF steps use.
#include "FakeFileDialogs.h"
#include "QmlHarness.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "ui/MessageBar.h"
#include "wizard/WizardData.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

class StepWindow {
public:
    QTemporaryDir dir;
    std::unique_ptr<QmlHarness> harness;
    std::unique_ptr<FakeFileDialogs> dialogs;
    RootNavigator* nav = nullptr;

    // The home page under the steps (once, before the first window).
    bool writeHome()
    {
        QFile home(dir.filePath(QStringLiteral("Home.qml")));
        return home.open(QIODevice::WriteOnly)
               && home.write("import QtQuick\nRectangle { objectName: \"home\"; color: \"#202020\" }\n") > 0;
    }

    // A new window showing the home page, its engine set up by `prepare` first, the file
    // choosers faked unless `realChoosers`; the message bar hidden.
    bool open(const std::function<void(QQmlEngine*)>& prepare = {}, bool realChoosers = false)
    {
        dialogs.reset();
        if (!realChoosers)
            dialogs = std::make_unique<FakeFileDialogs>();
        harness = std::make_unique<QmlHarness>();
        if (prepare)
            prepare(harness->view.engine());
        nav = harness->showNavigator();
        if (!nav)
            return false;
        harness->view.resize(1280, 900);
        harness->view.requestActivate();
        if (!QTest::qWaitForWindowExposed(&harness->view))
            return false;
        nav->push(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Home.qml"))));
        MessageBar::instance()->hide();
        return true;
    }

    // Closes the window; it met no QML warning.
    void close()
    {
        const QStringList warnings = harness ? harness->warnings : QStringList();
        harness.reset();
        dialogs.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // The wizard's data as the briefing hands it on: the steps ticked, two airports.
    static WizardData wizardOf(QStringList options)
    {
        WizardData data;
        data.selectedOptions = std::move(options);
        data.airportsCsv = QStringLiteral("GMMN,GMFF");
        return data;
    }

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    // The page has slid into place and been drawn.
    bool settled(QQuickItem* page)
    {
        return page && QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; })
               && harness->waitForFrame();
    }

    // Pushes `page` with the wizard data; its state named "stepState" once it has settled.
    template <typename State>
    State* openStep(Page page, const WizardData& data)
    {
        nav->push(Pages::url(page), {{QStringLiteral("wizard"), QVariant::fromValue(data)}});
        return settled(top()) ? top()->findChild<State*>(QStringLiteral("stepState")) : nullptr;
    }

    bool click(QQuickItem* item)
    {
        if (!item || !QTest::qWaitFor([item] { return shownInFull(item); }) || !harness->waitForFrame())
            return false;
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
        return true;
    }

    // The path of a new file in the test's folder; empty when it cannot be written.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

    // The page pushed by the forward button, with what it was handed.
    WizardData forwardFrom(QQuickItem* page, int depth)
    {
        if (!click(findItem(page, QStringLiteral("forwardButton"))) || !QTest::qWaitFor([&] { return nav->depth() == depth; }))
            return {};
        return WizardData::fromVariant(top()->property("wizard"));
    }

    // The message bar's text while it is shown.
    static QString messageText()
    {
        return MessageBar::instance()->isVisible() ? MessageBar::instance()->text() : QString();
    }
};
