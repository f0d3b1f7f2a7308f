#pragma once

namespace ui {
class Label;
}

namespace social {

// The height a label's text takes in its font, wrapped at words within a width and at most
// 2000 points high; 0 for a label without text.
// Within the label's frame width:
double contentHeight(const ui::Label& label);
double contentHeightForWidth(const ui::Label& label, double width);

} // namespace social
