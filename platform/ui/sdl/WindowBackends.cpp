/*
 * Compares the name exactly, case included, and gives the caller sole ownership of a backend whose
 * start() is still to be called.
 */
#include "platform/ui/sdl/WindowBackends.h"

#include "platform/ui/HeadlessWindowBackend.h"
#include "platform/ui/sdl/SdlWindowBackend.h"

namespace ui {

std::unique_ptr<WindowBackend> makeWindowBackend(std::string_view name) {
    if (name == "sdl")
        return std::make_unique<SdlWindowBackend>();
    if (name == "headless")
        return std::make_unique<HeadlessWindowBackend>();
    return nullptr;
}

} // namespace ui
