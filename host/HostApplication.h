#pragma once
#include <QGuiApplication>
#include <exception>

// The process's application object: an exception that escapes an event handler goes to the
// handler the application library installs, and the program keeps running.
class HostApplication : public QGuiApplication {
public:
    HostApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    static void setUncaughtHandler(void (*handler)(std::exception_ptr));

private:
    static inline void (*s_handler)(std::exception_ptr) = nullptr;
};
