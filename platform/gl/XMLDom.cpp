/*
 * Builds a tree of elements from the start and end events of an XML parser. domFromFile reads the
 * file and hands its text to domFromText, which keeps a cursor on the element that is open.
 * Parents own their children, and the link back to the parent is a plain pointer. Failures are
 * logged and give a root without children, so callers get a tree in either case.
 */
#include "platform/gl/XMLDom.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/net/XmlParser.h"

#include <algorithm>

namespace gl {

namespace {

// 16 MiB, the limit handed to File::read.
constexpr std::size_t maximumDocumentSize = std::size_t{16} << 20;

} // namespace

std::unique_ptr<XMLDom> XMLDom::domFromFile(const std::filesystem::path& path) {
    auto bytes = foundation::File::read(path, maximumDocumentSize);
    if (!bytes) {
        foundation::logf("XML {}: {}", path.string(), bytes.error().message());
        return std::make_unique<XMLDom>();
    }
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto root = domFromText(text);
    // Adds the path to the log, which domFromText does not know when it reports a parse error.
    if (root->m_childs.empty())
        foundation::logf("XML {}: no elements read", path.string());
    return root;
}

std::unique_ptr<XMLDom> XMLDom::domFromText(std::string_view document) {
    auto root = std::make_unique<XMLDom>();
    // For <a><b/></a> the cursor goes root, a, b, then back to a and to root.
    XMLDom* current = root.get();
    net::XmlParser parser;
    parser.onStartElement = [&current](const std::string& elementName,
                                       const std::vector<net::XmlParser::Attribute>& elementAttributes) {
        auto node = std::make_unique<XMLDom>();
        node->name = elementName;
        // emplace keeps the first value if a name comes twice.
        for (const auto& attribute : elementAttributes)
            node->attributes.emplace(attribute.name, attribute.value);
        node->m_parent = current;
        current->m_childs.push_back(std::move(node));
        // Taken from the vector because node is empty after the move. The element itself does not
        // move when the vector grows.
        current = current->m_childs.back().get();
    };
    parser.onEndElement = [&current](const std::string&) {
        // The root has no parent, so the cursor cannot climb above it.
        if (current->m_parent)
            current = current->m_parent;
    };
    if (auto parsed = parser.parse(document); !parsed) {
        foundation::logf("XML: {}", parsed.error().message());
        // Drops the elements read before the error, so that no half-read tree is returned.
        root->m_childs.clear();
    }
    return root;
}

XMLDom* XMLDom::findChild(std::string_view childName) const {
    auto found = std::find_if(m_childs.begin(), m_childs.end(),
                              [childName](const auto& child) { return child->name == childName; });
    return found == m_childs.end() ? nullptr : found->get();
}

// Searches from the first child on each call, so walking n children this way takes time in the
// order of n squared.
XMLDom* XMLDom::nextChild(const XMLDom* child) const {
    auto found = std::find_if(m_childs.begin(), m_childs.end(),
                              [child](const auto& node) { return node.get() == child; });
    if (found == m_childs.end() || ++found == m_childs.end())
        return nullptr;
    return found->get();
}

} // namespace gl
