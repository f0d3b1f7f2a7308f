#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace foundation {

// Message digests and encodings of bytes (OpenSSL's libcrypto). Safe from any thread.
class Digest {
public:
    using Md5 = std::array<std::uint8_t, 16>;
    using Sha1 = std::array<std::uint8_t, 20>;
    using Sha256 = std::array<std::uint8_t, 32>;

    static Md5 md5(std::span<const std::uint8_t> bytes);
    static Md5 md5(std::string_view text) { return md5(asBytes(text)); }
    // The MD5 digest as 32 hexadecimal digits.
    static std::string md5HexUpper(std::string_view text) { return hexUpper(md5(text)); }
    static std::string md5HexLower(std::string_view text) { return hexLower(md5(text)); }

    static Sha256 sha256(std::span<const std::uint8_t> bytes);
    static Sha256 sha256(std::string_view text) { return sha256(asBytes(text)); }

    // HMAC-SHA1 of message under key: the raw 20 bytes.
    static Sha1 hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
    static Sha1 hmacSha1(std::string_view key, std::string_view message) {
        return hmacSha1(asBytes(key), asBytes(message));
    }

    // Two hexadecimal digits a byte ("%02X" / "%02x").
    static std::string hexUpper(std::span<const std::uint8_t> bytes);
    static std::string hexLower(std::span<const std::uint8_t> bytes);

    // Base64 with the standard alphabet and '=' padding, on one line.
    static std::string base64Encode(std::span<const std::uint8_t> bytes);
    static std::string base64Encode(std::string_view text) { return base64Encode(asBytes(text)); }
    // The bytes of canonical Base64 text; any other character, a length that is not a multiple
    // of four, misplaced padding or stray bits in the last character give an Error.
    static Result<Data> base64Decode(std::string_view text);

    static std::span<const std::uint8_t> asBytes(std::string_view text) {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
};

} // namespace foundation
