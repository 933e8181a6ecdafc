#pragma once
#include <QString>

// Starting other programs and ending this one.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Ends the process at once with this exit code: nothing is closed or saved first.
    virtual void exit(int code) = 0;
    // Starts a program without arguments and without waiting for it; false when it cannot start.
    virtual bool start(const QString& program) = 0;

    static ProcessControl& instance();
    static void setInstance(ProcessControl* control);
};
