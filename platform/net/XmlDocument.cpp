/*
 * Turns XML text in memory into an owned libxml2 tree, or into an Error. The size is checked
 * before libxml2 sees the text; the finished tree is then walked once to enforce the depth limit
 * and remove entity references, and only a tree that passes is handed out. Every early return
 * frees the parser context and any tree through their owners.
 */
#include "platform/net/XmlDocument.h"

#include "platform/net/XmlSupport.h"

#include <fmt/format.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

namespace net {

namespace {

struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Unlinks and frees every entity reference in a list of siblings (element content or an
// attribute's value), so that nothing reading the tree later can expand one.
void dropEntityReferences(xmlNode* first) {
    for (xmlNode* node = first; node;) {
        // Read before the node is freed, as its `next` is gone afterwards.
        xmlNode* next = node->next;
        if (node->type == XML_ENTITY_REF_NODE) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
}

// Walks the tree without recursion: checks the nesting depth and drops entity references.
foundation::Result<void> sanitise(xmlDoc* document, int maxDepth) {
    xmlNode* root = xmlDocGetRootElement(document);
    xmlNode* node = root;
    int depth = 1;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            if (depth > maxDepth)
                return foundation::Error(fmt::format("XML line {}: elements nested deeper than {} levels",
                                                     xmlGetLineNo(node), maxDepth));
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
                dropEntityReferences(attribute->children);
            // Done before `children` is tested, since an element holding nothing but references
            // becomes empty here and must not be descended into.
            dropEntityReferences(node->children);
            if (node->children) {
                node = node->children;
                ++depth;
                continue;
            }
        }
        // Climbs until a node has a next sibling. In <a><b/></a>, b is last, so the walk returns
        // to a at depth 1 and ends; stopping at the root also keeps it away from comments that
        // follow the root element.
        while (node != root && !node->next) {
            node = node->parent;
            --depth;
        }
        node = node == root ? nullptr : node->next;
    }
    return {};
}

} // namespace

void XmlDocument::Deleter::operator()(_xmlDoc* document) const {
    xmlFreeDoc(document);
}

foundation::Result<XmlDocument> XmlDocument::parse(std::string_view text, const XmlLimits& limits) {
    if (text.size() > limits.maxSize || text.size() > static_cast<std::size_t>(INT_MAX))
        return foundation::Error(
            fmt::format("XML: document of {} bytes is larger than {} bytes", text.size(), limits.maxSize));
    xml::initialise();
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context)
        return foundation::Error("XML: out of memory");
    // Freeing the context does not free the tree it built, so the tree gets its own owner at once.
    XmlDocument document(xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr,
                                           nullptr, xml::parseOptions()));
    if (!document.m_document || !context->wellFormed)
        return xml::errorFrom(xmlCtxtGetLastError(context.get()), "XML: not a well-formed document");
    if (!xmlDocGetRootElement(document.m_document.get()))
        return foundation::Error("XML: document has no root element");
    if (auto checked = sanitise(document.m_document.get(), limits.maxDepth); !checked)
        return checked.error();
    return document;
}

XmlNode XmlDocument::root() const {
    return XmlNode(xmlDocGetRootElement(m_document.get()));
}

} // namespace net
