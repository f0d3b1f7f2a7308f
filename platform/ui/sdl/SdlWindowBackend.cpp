#include "platform/ui/sdl/SdlWindowBackend.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/sdl/SdlInputEvent.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

namespace ui {

// SDL's event queue as the main run loop's place to wait. wake() pushes one user event
// (from any thread; SDL's queue is thread-safe) that ends a wait; events that a wait takes
// out of the queue are kept here, in order, for the backend's next takeEvents().
class SdlEventSource : public foundation::RunLoopEventSource {
public:
    SdlEventSource(std::uint32_t wakeType, std::function<void()> onInput)
        : m_wakeType(wakeType), m_onInput(std::move(onInput)) {}

    void waitUntil(std::optional<double> deadline) override {
        SDL_Event event;
        int got;
        if (deadline) {
            double seconds = *deadline - foundation::Clock::shared().monotonic();
            int milliseconds = static_cast<int>(std::clamp(std::ceil(seconds * 1000), 0.0, 3600000.0));
            got = SDL_WaitEventTimeout(&event, milliseconds);
        } else {
            got = SDL_WaitEvent(&event);
        }
        if (got == 1)
            keep(event);
    }

    void wake() override {
        // One wake event in the queue at a time is enough.
        if (m_wakePending.exchange(true))
            return;
        SDL_Event event{};
        event.type = m_wakeType;
        if (SDL_PushEvent(&event) != 1)
            m_wakePending = false;
    }

    bool dispatch() override {
        bool waiting;
        {
            std::lock_guard lock(m_mutex);
            waiting = !m_kept.empty();
        }
        if (!waiting) {
            SDL_PumpEvents();
            waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
        }
        if (!waiting)
            return false;
        m_onInput();
        return true;
    }

    // Every event waiting: those a wait took out first, then the rest of the queue.
    std::vector<SDL_Event> take() {
        // Cleared before the queue is drained: a wake from now on pushes a new event, so that
        // none can be lost between the drain and the next wait.
        m_wakePending = false;
        std::vector<SDL_Event> events;
        {
            std::lock_guard lock(m_mutex);
            events.assign(m_kept.begin(), m_kept.end());
            m_kept.clear();
        }
        SDL_Event event;
        while (SDL_PollEvent(&event) == 1)
            events.push_back(event);
        std::vector<SDL_Event> input;
        for (const auto& each : events)
            if (each.type != m_wakeType)
                input.push_back(each);
        return input;
    }

private:
    void keep(const SDL_Event& event) {
        std::lock_guard lock(m_mutex);
        m_kept.push_back(event);
    }

    std::uint32_t m_wakeType;
    std::function<void()> m_onInput;
    std::atomic<bool> m_wakePending = false;
    std::mutex m_mutex;
    std::deque<SDL_Event> m_kept; // guarded by m_mutex
};

SdlWindowBackend::SdlWindowBackend() = default;

SdlWindowBackend::~SdlWindowBackend() {
    stop();
}

foundation::Result<void> SdlWindowBackend::start(const std::string& title, Size size, double scale) {
    // The program handles SIGINT and SIGTERM itself (the settings are saved first).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touches arrive as touches; SDL's mouse copies of them would double every tap.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A tap counts also when it is what gives the window the focus, as on a tablet.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's surface is plain memory: SDL would otherwise back it with a GL texture and
    // keep a GL context current on the main thread, where the program's own GL views (EGL)
    // make theirs current.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return foundation::Error(std::string("start window: ") + SDL_GetError());
    m_scale = scale;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                static_cast<int>(std::lround(size.width * scale)),
                                static_cast<int>(std::lround(size.height * scale)), SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return foundation::Error("start window: " + reason);
    }
    // SDL may make the window anew the first time a surface is asked for (to back it with an
    // accelerated one); asking here keeps the window the program starts with the one that
    // stays. A failure is not reported here: every present asks again and reports it.
    (void)SDL_GetWindowSurface(m_window);
    return {};
}

std::shared_ptr<foundation::RunLoopEventSource> SdlWindowBackend::eventSource(std::function<void()> onInput) {
    if (!m_source) {
        std::uint32_t wakeType = SDL_RegisterEvents(1);
        m_source = std::make_shared<SdlEventSource>(wakeType, std::move(onInput));
    }
    return m_source;
}

std::vector<InputEvent> SdlWindowBackend::takeEvents() {
    std::vector<InputEvent> events;
    if (!m_window)
        return events;
    std::vector<SDL_Event> raw;
    if (m_source) {
        raw = m_source->take();
    } else {
        SDL_Event event;
        while (SDL_PollEvent(&event) == 1)
            raw.push_back(event);
    }
    SdlInputState state;
    state.scale = m_scale;
    state.timestamp = foundation::Clock::shared().monotonic();
    state.mouseDown = m_mouseDown;
    SDL_GetWindowSize(m_window, &state.width, &state.height);
    for (const auto& event : raw)
        if (auto input = inputEventFromSdl(event, state))
            events.push_back(std::move(*input));
    m_mouseDown = state.mouseDown;
    return events;
}

void SdlWindowBackend::present(const Image& frame, const std::vector<Rect>& regions) {
    if (!m_window || regions.empty())
        return;
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    int width = std::min(surface->w, frame.pixelWidth());
    int height = std::min(surface->h, frame.pixelHeight());
    bool sameLayout = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00ff0000 &&
                      surface->format->Gmask == 0x0000ff00 && surface->format->Bmask == 0x000000ff;
    std::vector<SDL_Rect> rects;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    for (const auto& region : regions) {
        Rect pixels = Rect(region.x() * m_scale, region.y() * m_scale, region.width() * m_scale,
                           region.height() * m_scale)
                          .integral()
                          .intersection(Rect(0, 0, width, height));
        if (pixels.isEmpty())
            continue;
        SDL_Rect rect{static_cast<int>(pixels.x()), static_cast<int>(pixels.y()),
                      static_cast<int>(pixels.width()), static_cast<int>(pixels.height())};
        const std::uint8_t* source = frame.pixelData() + rect.y * frame.stride() + rect.x * 4;
        auto* target = static_cast<std::uint8_t*>(surface->pixels) + rect.y * surface->pitch +
                       rect.x * surface->format->BytesPerPixel;
        if (sameLayout) {
            // The window's pixels are 32-bit xRGB like the frame's: rows are copied as they are.
            for (int row = 0; row < rect.h; ++row)
                std::memcpy(target + row * surface->pitch, source + row * frame.stride(),
                            std::size_t(rect.w) * 4);
        } else {
            SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_ARGB8888, source, frame.stride(),
                              surface->format->format, target, surface->pitch);
        }
        rects.push_back(rect);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
}

void SdlWindowBackend::stop() {
    if (!m_window)
        return;
    // SDL's video stays initialised until the process ends: quitting it unloads the window
    // system's libraries, whose memory leak checkers then report as lost.
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_source.reset();
}

void SdlWindowBackend::raise() {
    if (m_window)
        SDL_RaiseWindow(m_window);
}

} // namespace ui
