#pragma once

#include "platform/foundation/Result.h"
#include "platform/net/XmlLimits.h"
#include "platform/net/XmlNode.h"

#include <memory>
#include <string_view>

struct _xmlDoc;

namespace net {

// A parsed XML document (libxml2's tree), owned; its nodes are valid while it lives.
// Parsing never touches the network, loads no DTD and expands no entity: references to
// entities the document declares itself are left out of the tree. Use one document on one
// thread at a time; different documents may be used on different threads.
class XmlDocument {
public:
    // Parses a whole document held in memory (UTF-8 unless it declares another encoding).
    // Malformed input, or input outside `limits`, is an Error with the line ("XML line 3: ...").
    static foundation::Result<XmlDocument> parse(std::string_view text, const XmlLimits& limits = {});

    XmlDocument(XmlDocument&&) noexcept = default;
    XmlDocument& operator=(XmlDocument&&) noexcept = default;
    ~XmlDocument() = default;

    // The document element.
    XmlNode root() const;

private:
    struct Deleter {
        void operator()(_xmlDoc* document) const;
    };
    explicit XmlDocument(_xmlDoc* document) : m_document(document) {}

    std::unique_ptr<_xmlDoc, Deleter> m_document;
};

} // namespace net
