/*
 * Reads the links out of the server's XML with parser callbacks that share one pointer to the link
 * being filled.
 */
#include "history/sharing/SharingReply.h"

#include "platform/net/XmlParser.h"

namespace orvelle {

foundation::Result<SharingLinks> SharingReply::parse(std::string_view body) {
    SharingLinks links;
    // The element whose text is being collected (the innermost open one); none outside.
    std::optional<std::string>* collecting = nullptr;
    net::XmlParser parser;
    parser.onStartElement = [&](const std::string& name, const std::vector<net::XmlParser::Attribute>&) {
        // Any nested start tag ends the collecting, and its end tag does not resume it:
        // "<full>a<b>c</b>d</full>" gives "a".
        collecting = nullptr;
        if (name == "full")
            collecting = &links.full;
        else if (name == "bitly")
            collecting = &links.bitly;
        // Starts from an empty text, so an empty element gives "" rather than none, and a repeated
        // element replaces the earlier one.
        if (collecting)
            collecting->emplace();
    };
    parser.onEndElement = [&](const std::string&) { collecting = nullptr; };
    parser.onCharacters = [&](std::string_view text) {
        if (collecting)
            (*collecting)->append(text);
    };
    if (auto parsed = parser.parse(body); !parsed)
        return parsed.error();
    return links;
}

} // namespace orvelle
