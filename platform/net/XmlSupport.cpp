#include "platform/net/XmlSupport.h"

#include <fmt/format.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <mutex>

namespace net::xml {

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

foundation::Error errorFrom(const _xmlError* error, const std::string& fallback) {
    if (!error || !error->message)
        return foundation::Error(fallback);
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    if (error->line > 0)
        return foundation::Error(fmt::format("XML line {}: {}", error->line, message));
    return foundation::Error(fmt::format("XML: {}", message));
}

int parseOptions() {
    // XML_PARSE_NOENT, XML_PARSE_DTDLOAD and XML_PARSE_HUGE are left out on purpose: entities
    // stay unexpanded, no external DTD or entity is fetched, and libxml2 keeps its own limits.
    return XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
}

} // namespace net::xml
