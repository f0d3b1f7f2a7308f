/*
 * Makes compressed test input with zlib in one call, failing the calling test when zlib refuses.
 */
#include "tests/support/Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace testing_support {

std::string compressed(std::string_view text, DeflateFormat format) {
    // zlib reads the wrapping from the sign and size of windowBits: with MAX_WBITS 15, raw gives
    // -15, gzip 31 and zlib 15.
    const int windowBits = format == DeflateFormat::raw    ? -MAX_WBITS
                           : format == DeflateFormat::gzip ? MAX_WBITS + 16
                                                           : MAX_WBITS;
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Z_FINISH must end the stream in one call, so the buffer has to hold the worst case.
    std::string output(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

} // namespace testing_support
