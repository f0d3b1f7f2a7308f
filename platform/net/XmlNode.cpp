/*
 * Reads elements of a libxml2 tree through borrowed pointers and copies what it finds into
 * standard strings and vectors. The plain accessors answer a null node with an empty value, while
 * the XPath queries return an Error for it. Those queries share one evaluation step, which makes a
 * fresh XPath context per call, and differ in how they convert its result.
 */
#include "platform/net/XmlNode.h"

#include "platform/net/XmlSupport.h"

#include <fmt/format.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>

namespace net {

namespace {

std::string toString(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Builds the name from the prefix as the document spells it, not from the namespace URI, so a
// lookup for "xsi:type" misses the same attribute written under another prefix.
std::string qualifiedName(const xmlNs* ns, const xmlChar* localName) {
    std::string name = toString(localName);
    if (ns && ns->prefix)
        return toString(ns->prefix) + ":" + name;
    return name;
}

// Takes a string libxml2 allocated and frees it.
std::string takeString(xmlChar* text) {
    std::string result = toString(text);
    xmlFree(text);
    return result;
}

struct ContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using XPathObject = std::unique_ptr<xmlXPathObject, ObjectDeleter>;

// Collects the first XPath error instead of letting libxml2 print it.
void recordXPathError(void* userData, xmlError* error) {
    // Later errors are ignored because the first one usually names the cause. The trailing newline
    // goes, so that the text fits inside a longer message.
    auto* message = static_cast<std::string*>(userData);
    if (message->empty() && error && error->message) {
        *message = error->message;
        while (!message->empty() && message->back() == '\n')
            message->pop_back();
    }
}

// The context is freed on return while the result lives on; the nodes in it belong to the
// document. No namespace prefixes are registered, so the prefixes a document declares are not
// known to the expression.
foundation::Result<XPathObject> evaluate(xmlNode* node, std::string_view xpath) {
    if (!node)
        return foundation::Error(fmt::format("XPath \"{}\": no context node", xpath));
    std::unique_ptr<xmlXPathContext, ContextDeleter> context(xmlXPathNewContext(node->doc));
    if (!context)
        return foundation::Error(fmt::format("XPath \"{}\": out of memory", xpath));
    std::string message;
    context->node = node;
    context->error = recordXPathError;
    context->userData = &message;
    // A string_view need not end in NUL, which libxml2 expects, hence the copy.
    std::string expression(xpath);
    XPathObject object(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), context.get()));
    if (!object)
        return foundation::Error(
            fmt::format("XPath \"{}\": {}", xpath, message.empty() ? "cannot be evaluated" : message));
    return object;
}

} // namespace

std::string XmlNode::name() const {
    return m_node ? qualifiedName(m_node->ns, m_node->name) : std::string();
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    if (!m_node)
        return std::nullopt;
    for (xmlAttr* attribute = m_node->properties; attribute; attribute = attribute->next) {
        // An attribute written as x="" yields an empty string, not nullopt, because takeString()
        // turns a null result into one. Namespace declarations are not in this list, as libxml2
        // keeps them apart.
        if (qualifiedName(attribute->ns, attribute->name) == name)
            return takeString(xmlNodeListGetString(m_node->doc, attribute->children, 1));
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> XmlNode::attributes() const {
    std::vector<std::pair<std::string, std::string>> result;
    if (!m_node)
        return result;
    for (xmlAttr* attribute = m_node->properties; attribute; attribute = attribute->next)
        result.emplace_back(qualifiedName(attribute->ns, attribute->name),
                            takeString(xmlNodeListGetString(m_node->doc, attribute->children, 1)));
    return result;
}

std::string XmlNode::text() const {
    return m_node ? takeString(xmlNodeGetContent(m_node)) : std::string();
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> result;
    if (!m_node)
        return result;
    for (xmlNode* child = m_node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            result.push_back(XmlNode(child));
    }
    return result;
}

int XmlNode::line() const {
    return m_node ? static_cast<int>(xmlGetLineNo(m_node)) : 0;
}

foundation::Result<std::vector<XmlNode>> XmlNode::select(std::string_view xpath) const {
    auto object = evaluate(m_node, xpath);
    if (!object)
        return object.error();
    // An expression such as "count(time)" gives a number and ends here; selectString() is the way
    // to read it.
    if ((*object)->type != XPATH_NODESET)
        return foundation::Error(fmt::format("XPath \"{}\": does not select nodes", xpath));
    std::vector<XmlNode> result;
    if (xmlNodeSet* nodes = (*object)->nodesetval) {
        for (int index = 0; index < nodes->nodeNr; ++index) {
            // Attribute and text nodes are passed over, so "location/@id" gives an empty list
            // rather than an Error. XmlNode relies on this, since it reads fields that only
            // elements have.
            if (nodes->nodeTab[index]->type == XML_ELEMENT_NODE)
                result.push_back(XmlNode(nodes->nodeTab[index]));
        }
    }
    return result;
}

foundation::Result<XmlNode> XmlNode::selectFirst(std::string_view xpath) const {
    auto nodes = select(xpath);
    if (!nodes)
        return nodes.error();
    return nodes->empty() ? XmlNode() : nodes->front();
}

foundation::Result<std::string> XmlNode::selectString(std::string_view xpath) const {
    auto object = evaluate(m_node, xpath);
    if (!object)
        return object.error();
    // Converts any result type: "count(time)" over three elements gives "3".
    return takeString(xmlXPathCastToString(object->get()));
}

} // namespace net
