/*
 * Puts an attribute on a page's body tag by scanning the text once, without parsing the HTML.
 * Comments are skipped whole, so a body tag written inside one is not taken.
 */
#include "platform/ui/web/WebBodyAttribute.h"

#include <cctype>

namespace ui::web {

namespace {

// tag must be given in lower case, as only text is lowered. The character after the name must end
// it: "<BODY>" matches "body", "<bodyx>" does not.
bool startsWithTag(std::string_view text, std::size_t at, std::string_view tag) {
    if (at + 1 + tag.size() > text.size() || text[at] != '<')
        return false;
    for (std::size_t index = 0; index < tag.size(); ++index)
        if (std::tolower(static_cast<unsigned char>(text[at + 1 + index])) != tag[index])
            return false;
    if (at + 1 + tag.size() == text.size())
        return true;
    char next = text[at + 1 + tag.size()];
    return next == '>' || next == '/' || std::isspace(static_cast<unsigned char>(next));
}

std::string escapedAttribute(std::string_view value) {
    std::string escaped;
    for (char character : value) {
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace

std::string withBodyAttribute(std::string_view html, std::string_view name, std::string_view value) {
    const std::string attribute = " " + std::string(name) + "=\"" + escapedAttribute(value) + "\"";
    for (std::size_t at = 0; at < html.size(); ++at) {
        if (html.compare(at, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", at + 4);
            if (end == std::string_view::npos)
                break;
            // The loop's own step then lands just past "-->".
            at = end + 2;
            continue;
        }
        if (startsWithTag(html, at, "body"))
            return std::string(html.substr(0, at + 5)) + attribute + std::string(html.substr(at + 5));
    }
    // Also reached when a comment is never closed, since the search stops there.
    return "<body" + attribute + ">" + std::string(html);
}

} // namespace ui::web
