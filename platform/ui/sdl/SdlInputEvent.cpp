/*
 * Turns one SDL event at a time into at most one InputEvent. inputEventFromSdl picks the case by
 * event type, hands window events on to windowEvent, and divides pixel positions by the scale to
 * get points. Only state.mouseDown is carried from call to call, so events must come in SDL's
 * order and the caller must keep the flag for its next batch.
 */
#include "platform/ui/sdl/SdlInputEvent.h"

#include <SDL.h>

namespace ui {
namespace {

// The time comes from state, not from the SDL event, so events mapped with one state share a
// timestamp.
InputEvent simple(InputEvent::Kind kind, const SdlInputState& state) {
    InputEvent input;
    input.kind = kind;
    input.timestamp = state.timestamp;
    return input;
}

InputEvent touch(Touch::Phase phase, int identifier, Point point, const SdlInputState& state) {
    InputEvent input = simple(InputEvent::Kind::Touches, state);
    input.touches.push_back({identifier, phase, point});
    return input;
}

std::optional<InputEvent> windowEvent(const SDL_WindowEvent& event, const SdlInputState& state) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        InputEvent input = simple(InputEvent::Kind::Resized, state);
        // At scale 2, 1600 pixels become 800 points; the division is in double, so odd sizes keep
        // their half.
        input.size = {event.data1 / state.scale, event.data2 / state.scale};
        return input;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return simple(InputEvent::Kind::FocusGained, state);
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return simple(InputEvent::Kind::FocusLost, state);
    case SDL_WINDOWEVENT_MINIMIZED:
        return simple(InputEvent::Kind::Minimized, state);
    case SDL_WINDOWEVENT_RESTORED:
        return simple(InputEvent::Kind::Restored, state);
    case SDL_WINDOWEVENT_CLOSE:
        return simple(InputEvent::Kind::CloseRequested, state);
    case SDL_WINDOWEVENT_EXPOSED:
        return simple(InputEvent::Kind::Exposed, state);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<InputEvent> inputEventFromSdl(const SDL_Event& event, SdlInputState& state) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Tested before mouseDown is set, so a right click neither starts a touch nor disturbs one
        // in progress.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return std::nullopt;
        state.mouseDown = true;
        return touch(Touch::Phase::Began, 0, {event.button.x / state.scale, event.button.y / state.scale},
                     state);
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !state.mouseDown)
            return std::nullopt;
        return touch(Touch::Phase::Moved, 0, {event.motion.x / state.scale, event.motion.y / state.scale},
                     state);
    case SDL_MOUSEBUTTONUP:
        // A release whose press was not seen is dropped, so touch 0 gets no Ended without a Began.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            !state.mouseDown)
            return std::nullopt;
        state.mouseDown = false;
        return touch(Touch::Phase::Ended, 0, {event.button.x / state.scale, event.button.y / state.scale},
                     state);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Touch::Phase phase = event.type == SDL_FINGERDOWN ? Touch::Phase::Began
                             : event.type == SDL_FINGERUP ? Touch::Phase::Ended
                                                          : Touch::Phase::Moved;
        // Finger ids are small numbers per device; 0 is the mouse.
        int identifier = 1 + static_cast<int>(event.tfinger.fingerId & 0xffff);
        // Finger positions are fractions of the window: x 0.5 in a window 1600 pixels wide is
        // pixel 800, which is point 400 at scale 2.
        return touch(
            phase, identifier,
            {event.tfinger.x * state.width / state.scale, event.tfinger.y * state.height / state.scale},
            state);
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        constexpr double pointsPerStep = 40;
        // SDL negates the values of a flipped wheel, and flip undoes that. A normal step with y 1
        // gives a scroll height of -40, a fractional one of 0.25 gives -10.
        double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        InputEvent input = simple(InputEvent::Kind::Wheel, state);
        input.location = {event.wheel.mouseX / state.scale, event.wheel.mouseY / state.scale};
        // A step away from the user (y > 0) shows what lies above.
        input.scroll = {flip * event.wheel.preciseX * pointsPerStep,
                        -flip * event.wheel.preciseY * pointsPerStep};
        return input;
    }
    case SDL_WINDOWEVENT:
        return windowEvent(event.window, state);
    case SDL_QUIT:
        return simple(InputEvent::Kind::CloseRequested, state);
    case SDL_TEXTINPUT: {
        InputEvent input = simple(InputEvent::Kind::Text, state);
        input.text = event.text.text;
        return input;
    }
    case SDL_KEYDOWN: {
        InputEvent input = simple(InputEvent::Kind::Key, state);
        // Copied into the string, since SDL may reuse the name's buffer on its next call.
        input.key = SDL_GetKeyName(event.key.keysym.sym);
        return input;
    }
    default:
        return std::nullopt;
    }
}

} // namespace ui
