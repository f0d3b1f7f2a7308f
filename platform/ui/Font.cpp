/*
 * Measures text by handing the text engine a style built from this font.
 */
#include "platform/ui/Font.h"

#include "platform/ui/TextEngine.h"

namespace ui {

Font::Font(std::string name, double pointSize) : m_name(std::move(name)), m_pointSize(pointSize) {}

Size Font::sizeOfText(std::string_view text, double width) const {
    TextStyle style;
    style.font = *this;
    // A zero or negative width asks for one clipped line, a positive one for word wrapping.
    style.lines = width > 0 ? 0 : 1;
    style.lineBreak = width > 0 ? LineBreakMode::WordWrap : LineBreakMode::Clip;
    return TextEngine::measure(text, style, width);
}

double Font::lineHeight() const {
    return sizeOfText("Ag").height;
}

} // namespace ui
