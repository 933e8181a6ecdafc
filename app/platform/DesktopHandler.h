#pragma once
#include <QCoroTask>
#include <QUrl>

// Hands an address (a web page or a local file) to the desktop's handler for it: xdg-open where
// there is one, Qt's desktop services elsewhere. True once the handler has taken it; false when
// nothing could open it (xdg-open's "no method available", an application that failed).
// A handler that stays in the foreground (a browser started by xdg-open itself) answers when it
// ends, and outlives the program.
QCoro::Task<bool> handToDesktop(QUrl url);
