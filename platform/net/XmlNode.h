#pragma once

#include "platform/foundation/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlNode;

namespace net {

// One element of an XmlDocument: a light handle that is valid while its document lives.
// A default-made node is null. Not thread-safe: use a document on one thread at a time.
class XmlNode {
public:
    XmlNode() = default;

    explicit operator bool() const { return m_node != nullptr; }

    // The element's name as written, with its prefix when it has one ("xsi:schema").
    std::string name() const;
    // The attribute's value, or nullopt when the element has no such attribute.
    std::optional<std::string> attribute(std::string_view name) const;
    // Every attribute as (name, value), in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;
    // The text of the element and of everything inside it, joined in document order.
    std::string text() const;
    // The child elements, in document order (text and comments are left out).
    std::vector<XmlNode> children() const;
    // The line of the document on which the element starts.
    int line() const;

    // The nodes an XPath expression selects, evaluated with this node as the context node
    // ("location/temperature", "//product/time"); elements only, in document order. An
    // expression that does not compile, or that gives no node set, is an Error.
    foundation::Result<std::vector<XmlNode>> select(std::string_view xpath) const;
    // The first node select() gives, or a null node when it selects none.
    foundation::Result<XmlNode> selectFirst(std::string_view xpath) const;
    // The XPath string value of an expression ("string(@from)", "location/symbol/@id"):
    // for a node set, the text of its first node; empty when it selects nothing.
    foundation::Result<std::string> selectString(std::string_view xpath) const;

    bool operator==(const XmlNode& other) const { return m_node == other.m_node; }

private:
    friend class XmlDocument;
    explicit XmlNode(_xmlNode* node) : m_node(node) {}

    _xmlNode* m_node = nullptr;
};

} // namespace net
