#pragma once

#include "platform/foundation/Value.h"

namespace ui {

class Window;

// What a window shows, as a value for tests and tools that look at the running program
// from outside (see ViewMapWriter): "views", back to front, each one at least partly
// visible (not hidden, alpha above 0.01, inside its ancestors' clipping and the window)
// that has an outlet name, a tag or a text, and every control and table cell, with "name",
// "tag", "kind", "x", "y", "w", "h" (its visible part, in window pixels) and, where they
// apply, "text", "image" (the bundle name), "action" (the first connected action),
// "selected", "enabled", "on", and for cells "section", "row" and "accessory" ("none",
// "disclosure", "checkmark"), for web views "address" (the page's, with its fragment) and
// "links" (those that show, each with its "address" and frame); "popover" (its frame, or null); "alert" and
// "sheet" (null, or "title", "message" and "buttons" with their "text" and frames). Main thread only.
struct ViewMap {
    static foundation::Dictionary describe(Window& window);
};

} // namespace ui
