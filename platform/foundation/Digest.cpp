/*
 * Computes digests and converts bytes to and from text with libcrypto. Digests have no error
 * result: a failing library call ends the process, so a caller never receives a wrong digest.
 * Base64 decoding does return errors, since its input may be malformed, and it checks the text
 * itself before libcrypto sees it. Long Base64 input goes through in pieces whose sizes keep
 * groups whole, so the joined results equal a single pass.
 */
#include "platform/foundation/Digest.h"

#include "platform/foundation/Check.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace foundation {
namespace {

std::string hex(std::span<const std::uint8_t> bytes, const char* digits) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
    return out;
}

// The 6-bit value of a Base64 character, 0 to 63, or -1 for anything else, including '='.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// libcrypto fails these only when it cannot run at all (out of memory, no default provider):
// nothing the program could carry on from with a wrong digest.
[[noreturn]] void libcryptoFailed(const char* what) {
    std::fprintf(stderr, "%s failed in libcrypto: is OpenSSL's default provider available?\n", what);
    std::abort();
}

// Output must have exactly the size that kind produces; the length check turns a mismatch into an
// abort.
template <typename Output>
Output evpDigest(std::span<const std::uint8_t> bytes, const EVP_MD* kind, const char* name) {
    Output digest{};
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, kind, nullptr) ||
        length != digest.size())
        libcryptoFailed(name);
    return digest;
}

} // namespace

Digest::Md5 Digest::md5(std::span<const std::uint8_t> bytes) {
    return evpDigest<Md5>(bytes, EVP_md5(), "MD5");
}

Digest::Sha256 Digest::sha256(std::span<const std::uint8_t> bytes) {
    return evpDigest<Sha256>(bytes, EVP_sha256(), "SHA-256");
}

Digest::Sha1 Digest::hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    Sha1 digest{};
    unsigned int length = 0;
    // HMAC takes the key length as an int, so a longer key would be cut by the cast below.
    if (key.size() > INT_MAX)
        libcryptoFailed("HMAC-SHA1 with a key over 2 GiB");
    // An empty span may hold a null pointer; this gives HMAC a real address, and with length 0 the
    // byte is not used.
    static const std::uint8_t noKey = 0;
    if (!HMAC(EVP_sha1(), key.empty() ? &noKey : key.data(), int(key.size()), message.data(), message.size(),
              digest.data(), &length) ||
        length != digest.size())
        libcryptoFailed("HMAC-SHA1");
    return digest;
}

std::string Digest::hexUpper(std::span<const std::uint8_t> bytes) {
    return hex(bytes, "0123456789ABCDEF");
}

std::string Digest::hexLower(std::span<const std::uint8_t> bytes) {
    return hex(bytes, "0123456789abcdef");
}

std::string Digest::base64Encode(std::span<const std::uint8_t> bytes) {
    // Rounds up to whole groups: 1 to 3 bytes give 4 characters, 4 bytes give 8.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length: encode in pieces of whole 3-byte groups.
    constexpr std::size_t piece = 3 * (1 << 20);
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
        std::size_t count = std::min(piece, bytes.size() - offset);
        // Only the last piece can end in a partial group, so padding appears only at the end. The
        // NUL that EVP_EncodeBlock adds is overwritten by the next piece or falls on the string's
        // own terminator.
        written += std::size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                               bytes.data() + offset, int(count)));
    }
    ORVELLE_CHECK(written == out.size(),
                  "Size the Base64 output as EVP_EncodeBlock writes it: 4 bytes for every 3.");
    return out;
}

Result<Data> Digest::base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return Error("decode Base64: the length is not a multiple of 4");
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    // Checked here because EVP_DecodeBlock tolerates surrounding whitespace. A '=' before the
    // counted padding fails too: "A===" counts two and is refused at offset 1.
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (base64Value(text[i]) < 0)
            return Error(fmt::format("decode Base64: unexpected character at offset {}", i));
    // The bits that the padding leaves over must be zero, or two texts would decode alike.
    if (padding > 0) {
        int last = base64Value(text[text.size() - padding - 1]);
        // One '=' leaves 2 unused bits, two leave 4. "TQ==" passes, as Q is 16 and its low four
        // bits are zero; "TR==" fails, as R is 17.
        if ((padding == 1 && (last & 0x03)) || (padding == 2 && (last & 0x0F)))
            return Error("decode Base64: stray bits before the padding");
    }
    Data out(text.size() / 4 * 3);
    // EVP_DecodeBlock takes an int length: decode in pieces of whole 4-character groups.
    constexpr std::size_t piece = 4 * (1 << 20);
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < text.size(); offset += piece) {
        std::size_t count = std::min(piece, text.size() - offset);
        int decoded = EVP_DecodeBlock(
            out.data() + written, reinterpret_cast<const unsigned char*>(text.data() + offset), int(count));
        if (decoded < 0)
            return Error("decode Base64: rejected by libcrypto");
        // For "TQ==" this adds 3, and the final resize takes off 2, leaving the single byte 0x4D.
        written += std::size_t(decoded);
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(written - padding);
    return out;
}

} // namespace foundation
