#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// The three wrappings of a deflate stream: bare (ZIP members), zlib (HTTP "deflate") and gzip.
enum class DeflateFormat { raw, zlib, gzip };

// `text` deflated at the best compression, in the given wrapping.
std::string compressed(std::string_view text, DeflateFormat format);

} // namespace testing_support
