#include "HostApplication.h"

#include <cstdio>

using namespace Qt::StringLiterals;

HostApplication::HostApplication(int& argc, char** argv) : QGuiApplication(argc, argv)
{
    setApplicationName(u"Skyvane"_s);
    setApplicationVersion(u"7.0.0+14"_s);
    // The installed desktop entry, so that the desktop shows the window with its name and icon.
    setDesktopFileName(u"app.skyvane.Skyvane"_s);
    // The window's close decides when the program ends.
    setQuitOnLastWindowClosed(false);
}

bool HostApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        if (s_handler)
            s_handler(std::current_exception());
        else
            std::fputs("Unhandled exception in an event handler\n", stderr);
        return false;
    }
}

void HostApplication::setUncaughtHandler(void (*handler)(std::exception_ptr))
{
    s_handler = handler;
}
