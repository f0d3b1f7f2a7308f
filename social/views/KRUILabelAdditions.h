#pragma once

namespace ui {
class Label;
}

namespace social {

// Heights of a label's text as the library's views size their labels.
class KRUILabelAdditions {
public:
    // The height of the label's text in its font, word-wrapped within the label's width and at
    // most 2000 points high; 0 without text.
    static double contentHeight(const ui::Label& label);
    // The same within width.
    static double contentHeightForWidth(const ui::Label& label, double width);
};

} // namespace social
