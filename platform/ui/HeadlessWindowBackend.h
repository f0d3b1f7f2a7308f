#pragma once

#include "platform/ui/WindowBackend.h"

namespace ui {

// No window: frames are dropped, nothing happens, and the main run loop waits in its own
// waiter. For running the program's screens where there is no display.
class HeadlessWindowBackend : public WindowBackend {
public:
    foundation::Result<void> start(const std::string& title, Size size, double scale) override;
    std::vector<InputEvent> takeEvents() override;
    void present(const Image& frame, const std::vector<Rect>& regions) override;
    void stop() override;
    std::shared_ptr<foundation::RunLoopEventSource> eventSource(std::function<void()> onInput) override;
};

} // namespace ui
