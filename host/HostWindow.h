#pragma once
#include "../app/core/AppEntry.h"
#include "EngineProject.h"
#include "PluginRegistrant.h"

#include <QLibrary>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <memory>
#include <thread>

class QQuickView;

// The program's one top-level window: a frameless Qt Quick view that runs the application
// library. It stays invisible until its first frame has been rendered.
class HostWindow : public QObject {
    Q_OBJECT
public:
    explicit HostWindow(EngineProject project);
    ~HostWindow() override;

    // Creates the window at origin and size (logical pixels) and starts the application.
    // False when the library, its entry point or its root view cannot be loaded.
    bool Create(const QString& title, QPoint origin, QSize size);
    bool Show();
    void Destroy();
    void SetQuitOnClose(bool quit) { m_quitOnClose = quit; }

    QQuickView* view() const { return m_view.get(); }
    const PluginRegistry* plugins() const { return m_plugins.get(); }

signals:
    void shown();

private:
    bool OnCreate();
    void OnDestroy();
    bool runEntryPoint();

    EngineProject m_project;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<PluginRegistry> m_plugins;
    QLibrary m_library;
    std::vector<const char*> m_argv;
    SkyvaneEntryArgs m_entry;
    bool m_quitOnClose = false;
    std::thread m_fontWarmUp;
};
