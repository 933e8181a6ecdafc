/*
 * Locates the application library, opens the window on it and runs the event loop, which needs the
 * application object to exist already; a window that cannot be created gives exit code 1 without
 * entering the loop.
 */
#include "HostEntry.h"

#include "EngineProject.h"
#include "HostWindow.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int RunHost(std::vector<std::string> arguments)
{
    EngineProject project = EngineProject::forProgram(QCoreApplication::applicationDirPath());
    project.entryArguments = std::move(arguments);

    HostWindow window(std::move(project));
    if (!window.Create(u"Skyvane"_s, QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.SetQuitOnClose(true);
    QCoreApplication::exec();
    return 0;
}
