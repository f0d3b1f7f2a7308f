#pragma once

#include "platform/ui/WindowBackend.h"

#include <memory>

struct SDL_Window;

namespace ui {

class SdlEventSource;

// The window on SDL2: mouse and fingers become touches (the mouse is touch 0; SDL's own
// touch-to-mouse copies are ignored), window events become focus, minimise, resize and
// close, and frames are copied into the window's surface region by region. The main run
// loop waits in SDL's event queue (SdlEventSource), so an idle window takes no time.
class SdlWindowBackend : public WindowBackend {
public:
    SdlWindowBackend();
    ~SdlWindowBackend() override;

    foundation::Result<void> start(const std::string& title, Size size, double scale) override;
    std::vector<InputEvent> takeEvents() override;
    void present(const Image& frame, const std::vector<Rect>& regions) override;
    void stop() override;
    void raise() override;
    std::shared_ptr<foundation::RunLoopEventSource> eventSource(std::function<void()> onInput) override;

private:
    SDL_Window* m_window = nullptr;
    double m_scale = 1;
    bool m_mouseDown = false;
    std::shared_ptr<SdlEventSource> m_source;
};

} // namespace ui
