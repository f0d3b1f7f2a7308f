#pragma once

#include "platform/foundation/Result.h"
#include "platform/net/XmlLimits.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// An event-driven XML reader: it walks a document held in memory and reports elements and
// text to its callbacks as it meets them, without building a tree. Like XmlDocument it never
// touches the network, loads no DTD and expands no entity (a reference to an entity the
// document declares is an error). One parse at a time per parser; callbacks run on the
// calling thread, inside parse().
class XmlParser {
public:
    struct Attribute {
        std::string name;
        std::string value;
    };

    // An element starts; its name as written (with its prefix, if any) and its attributes.
    std::function<void(const std::string& name, const std::vector<Attribute>& attributes)> onStartElement;
    // An element ends.
    std::function<void(const std::string& name)> onEndElement;
    // Text (also of CDATA sections); one run of text may arrive in several pieces.
    std::function<void(std::string_view text)> onCharacters;

    explicit XmlParser(XmlLimits limits = {}) : m_limits(limits) {}

    // Parses the whole document. Malformed input, or input outside the limits, is an Error with
    // the line ("XML line 3: ..."); events up to the fault have been delivered by then.
    foundation::Result<void> parse(std::string_view document);

private:
    XmlLimits m_limits;
};

} // namespace net
