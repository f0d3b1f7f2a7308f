#pragma once

#include <string>

namespace ui {

// A view that shows a text that can be read and replaced (a label, a text field): what
// localising a loaded view looks for.
class TextContent {
public:
    virtual ~TextContent() = default;
    virtual std::string text() const = 0;
    virtual void setText(std::string text) = 0;
};

} // namespace ui
