#include "platform/net/XmlParser.h"

#include "platform/net/XmlSupport.h"

#include <fmt/format.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <climits>
#include <memory>
#include <optional>

namespace net {

namespace {

// What the callbacks of one parse share.
struct State {
    XmlParser& parser;
    int maxDepth;
    xmlParserCtxt* context = nullptr;
    int depth = 0;
    std::optional<foundation::Error> failure = std::nullopt; // a fault found here rather than by libxml2

    void fail(foundation::Error error) {
        if (!failure)
            failure = std::move(error);
        xmlStopParser(context);
    }
};

std::string toString(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string qualifiedName(const xmlChar* prefix, const xmlChar* localName) {
    return prefix ? toString(prefix) + ":" + toString(localName) : toString(localName);
}

// Without entity substitution libxml2 hands an ampersand in an attribute value on as "&#38;"
// (every other character reference arrives decoded); this gives the value as written.
std::string attributeValue(const xmlChar* start, const xmlChar* end) {
    std::string_view raw(reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start));
    std::string value;
    value.reserve(raw.size());
    for (std::size_t index = 0; index < raw.size();) {
        if (raw.compare(index, 5, "&#38;") == 0) {
            value += '&';
            index += 5;
        } else {
            value += raw[index++];
        }
    }
    return value;
}

void startElement(void* userData, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                  const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    auto& state = *static_cast<State*>(userData);
    if (++state.depth > state.maxDepth) {
        state.fail(foundation::Error(fmt::format("XML line {}: elements nested deeper than {} levels",
                                                 xmlSAX2GetLineNumber(state.context), state.maxDepth)));
        return;
    }
    if (!state.parser.onStartElement)
        return;
    // libxml2 hands attributes as five pointers each: local name, prefix, URI, value start, value end.
    std::vector<XmlParser::Attribute> list;
    list.reserve(static_cast<std::size_t>(attributeCount));
    for (int index = 0; index < attributeCount; ++index) {
        const xmlChar** attribute = attributes + 5 * index;
        list.push_back(
            {qualifiedName(attribute[1], attribute[0]), attributeValue(attribute[3], attribute[4])});
    }
    state.parser.onStartElement(qualifiedName(prefix, localName), list);
}

void endElement(void* userData, const xmlChar* localName, const xmlChar* prefix, const xmlChar*) {
    auto& state = *static_cast<State*>(userData);
    --state.depth;
    if (state.parser.onEndElement)
        state.parser.onEndElement(qualifiedName(prefix, localName));
}

void characters(void* userData, const xmlChar* text, int length) {
    auto& state = *static_cast<State*>(userData);
    if (state.parser.onCharacters && length > 0)
        state.parser.onCharacters(
            std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const {
        // libxml2 keeps entity declarations in a document of its own even for a parser without
        // tree callbacks; the context does not free it.
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }
};

} // namespace

foundation::Result<void> XmlParser::parse(std::string_view document) {
    if (document.size() > m_limits.maxSize || document.size() > static_cast<std::size_t>(INT_MAX))
        return foundation::Error(fmt::format("XML: document of {} bytes is larger than {} bytes",
                                             document.size(), m_limits.maxSize));
    xml::initialise();

    // Only the element and text callbacks are set: without entityDecl and getEntity, entities a
    // document declares are never stored, so a reference to one cannot be expanded.
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = startElement;
    handler.endElementNs = endElement;
    handler.characters = characters;
    handler.cdataBlock = characters;

    State state{*this, m_limits.maxDepth};
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        xmlCreatePushParserCtxt(&handler, &state, nullptr, 0, nullptr));
    if (!context)
        return foundation::Error("XML: out of memory");
    state.context = context.get();
    xmlCtxtUseOptions(context.get(), xml::parseOptions());
    xmlParseChunk(context.get(), document.data(), static_cast<int>(document.size()), 1);

    if (state.failure)
        return *state.failure;
    if (!context->wellFormed)
        return xml::errorFrom(xmlCtxtGetLastError(context.get()), "XML: not a well-formed document");
    return {};
}

} // namespace net
