#pragma once

namespace ui::web {

// The style every page starts from, under its own: which elements are blocks, lists,
// tables or hidden, the heading sizes, margins, links and emphasis.
extern const char* const defaultStyleSheet;

} // namespace ui::web
