#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Image;
} // namespace ui

namespace social {

// The custom navigation-bar buttons of the library's screens: white titles in the bold
// system font of 12 over a picture for the normal and one for the highlighted state.

// The width of text in that font laid out within 120 points with word wrapping (0 for no text).
double navigationButtonTextWidth(const std::string& text);

// A button titled text with those pictures and title insets, width wide but at least the
// normal picture, as high as the normal picture, at the origin.
std::shared_ptr<ui::Button> navigationButton(const std::string& text,
                                             const std::shared_ptr<ui::Image>& normal,
                                             const std::shared_ptr<ui::Image>& highlighted,
                                             const ui::EdgeInsets& insets, double width);

// A back button: its title aligned right, leftOffset from the left edge (where the picture's
// arrow is) and rightOffset from the right, the button as wide as both and the whole points
// of the text's width.
std::shared_ptr<ui::Button> backNavigationButton(const std::string& text,
                                                 const std::shared_ptr<ui::Image>& normal,
                                                 const std::shared_ptr<ui::Image>& highlighted,
                                                 double leftOffset, double rightOffset);

} // namespace social
