#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// The demo's second page: a navigation stack whose first screen shows a table (sections,
// selection, swipe to delete, editing), a picker, a text field and the buttons that open an
// alert, an action sheet and a popover and push a second screen. What the user does there is
// printed as one line on the standard output ("selected 1.2", "alert 1", ...) and shown on
// the page.
std::shared_ptr<ui::ViewController> makeListsGallery();
