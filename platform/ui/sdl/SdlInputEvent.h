#pragma once

#include "platform/ui/WindowBackend.h"

#include <optional>

union SDL_Event;

namespace ui {

// What turning SDL's events into the view layer's needs besides the event itself.
struct SdlInputState {
    double scale = 1;          // pixels per point
    int width = 0, height = 0; // the window's size in pixels (fingers come as 0 ... 1 of it)
    double timestamp = 0;      // given to the events made
    bool mouseDown = false;    // the left button is down; kept up to date by the mapping
};

// The view layer's event for one SDL event, or nullopt for one it has no use for. The mouse
// is touch 0 while its left button is down (SDL's touch-to-mouse copies are ignored); a
// finger is touch 1 + its id; window events become focus, minimise, restore, resize, expose
// and close; key presses carry the key's name and text input its UTF-8 text; a wheel step
// moves content by 40 points.
std::optional<InputEvent> inputEventFromSdl(const SDL_Event& event, SdlInputState& state);

} // namespace ui
