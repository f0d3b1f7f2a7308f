#pragma once

#include "history/sharing/SharingLinks.h"
#include "platform/foundation/Result.h"

#include <string_view>

namespace orvelle {

// The sharing server's answer to an upload: an XML document holding an element "full" with
// the long link and an element "bitly" with the short one, each as its text (CDATA too). Text
// anywhere else is ignored, including that of elements nested inside these two. The document
// is read without network, DTD or entity expansion.
class SharingReply {
public:
    // The links, or the parser's Error for a document that does not parse.
    static foundation::Result<SharingLinks> parse(std::string_view body);
};

} // namespace orvelle
