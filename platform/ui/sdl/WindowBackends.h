#pragma once

#include "platform/ui/WindowBackend.h"

#include <memory>
#include <string_view>

namespace ui {

// The window backend of that name: "sdl" (a real window) or "headless" (none); nullptr for
// an unknown name. The program's choice, passed to Application::run.
std::unique_ptr<WindowBackend> makeWindowBackend(std::string_view name);

} // namespace ui
