/*
 * Ends this process or launches another through one replaceable object, falling back to the
 * system's own when none is installed.
 */
#include "ProcessControl.h"

#include <QProcess>
#include <cstdio>
#include <cstdlib>

namespace {

class SystemProcessControl : public ProcessControl {
public:
    void exit(int code) override
    {
        // _Exit need not flush stdio buffers, so output still held in them could be lost without
        // this.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    bool start(const QString& program) override { return QProcess::startDetached(program, {}); }
};

ProcessControl* s_instance = nullptr;

} // namespace

ProcessControl& ProcessControl::instance()
{
    static SystemProcessControl system;
    return s_instance ? *s_instance : system;
}

void ProcessControl::setInstance(ProcessControl* control)
{
    s_instance = control;
}
