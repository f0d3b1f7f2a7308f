#include "platform/ui/WindowBackend.h"

#include "platform/ui/SdlWindowBackend.h"

namespace ui {
namespace {

// No window: frames are dropped, nothing happens, and the main run loop waits in its own
// waiter. For running the program's screens where there is no display.
class HeadlessWindowBackend : public WindowBackend {
public:
    foundation::Result<void> start(const std::string&, Size, double) override { return {}; }
    std::vector<InputEvent> takeEvents() override { return {}; }
    void present(const Image&, const std::vector<Rect>&) override {}
    void stop() override {}
    std::shared_ptr<foundation::RunLoopEventSource> eventSource(std::function<void()>) override {
        return nullptr;
    }
};

} // namespace

std::unique_ptr<WindowBackend> WindowBackend::make(std::string_view name) {
    if (name == "sdl")
        return std::make_unique<SdlWindowBackend>();
    if (name == "headless")
        return std::make_unique<HeadlessWindowBackend>();
    return nullptr;
}

} // namespace ui
