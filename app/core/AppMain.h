#pragma once

class QQmlEngine;
class QQuickView;
class WindowManager;

namespace AppMain {

// Start-up of the application in the host's view: error log, error hooks, SQLite, the window
// and the root application. False when the root application cannot be started.
bool main(QQuickView* view, WindowManager* windowManager);

// Fonts, image providers and import paths that every view of the application needs.
void prepareEngine(QQmlEngine* engine);
// The application's fonts: the one the first frame needs, or all of them.
void loadFonts(bool all);

} // namespace AppMain
