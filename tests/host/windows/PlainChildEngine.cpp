/*
 * Puts a PlainChildView behind the EngineViewController interface and records what happens in the
 * PlainChildEngine that made it. Each controller keeps a reference to that engine, updating its
 * count of living controllers and its last view, so the engine must outlive them all.
 */
#include "PlainChildEngine.h"

namespace {

class PlainChildController : public EngineViewController {
public:
    PlainChildController(PlainChildEngine& engine, int width, int height) : engine_(engine)
    {
        ++engine_.controllersAlive;
        // NoEngine and NoView both leave the view empty; only HasEngine() tells them apart.
        if (engine.failure == PlainChildEngine::Failure::None)
            view_ = std::make_unique<PlainChildView>(width, height);
        engine_.lastView = view_.get();
    }
    ~PlainChildController() override
    {
        --engine_.controllersAlive;
        // A newer controller may have replaced lastView already, and its pointer must stay. The
        // view itself is destroyed after this body.
        if (engine_.lastView == view_.get())
            engine_.lastView = nullptr;
    }

    bool HasEngine() const override { return engine_.failure != PlainChildEngine::Failure::NoEngine; }
    HWND ViewWindow() const override { return view_ ? view_->window() : nullptr; }
    void RegisterPlugin(const char* name) override
    {
        if (view_)
            view_->registerPlugin(name);
    }
    void SetNextFrameCallback(std::function<void()> callback) override
    {
        // Needs a view. The host's callback runs first, then onFrame, which is read at that moment
        // and so can be set late. The controller must still exist when the frame comes.
        view_->setNextFrameCallback([this, callback = std::move(callback)] {
            callback();
            if (engine_.onFrame)
                engine_.onFrame(*view_);
        });
    }
    void ForceRedraw() override { view_->forceRedraw(); }
    void ReloadSystemFonts() override { ++view_->fontReloads; }
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }

private:
    PlainChildEngine& engine_;
    std::unique_ptr<PlainChildView> view_;
};

} // namespace

std::unique_ptr<EngineViewController> PlainChildEngine::CreateViewController(int width, int height,
                                                                            const WindowsEngineProject& project)
{
    lastProject = project;
    return std::make_unique<PlainChildController>(*this, width, height);
}

UINT PlainChildEngine::GetDpiForMonitor(HMONITOR monitor)
{
    dpiAskedFor.push_back(monitor);
    return dpi;
}
