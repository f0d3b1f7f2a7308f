/*
 * Checks the hash, HMAC, hexadecimal and Base64 functions against published reference values.
 * Digests come back as bytes and are compared as hexadecimal text, so those tests rely on the
 * hexadecimal conversion too, which is checked on its own with a few bytes. Base64 is tested in
 * both directions, and bad input must give an exact error message.
 */
#include "platform/foundation/Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundation::Data;
using foundation::Digest;

TEST(Digest, Md5OfTheReferenceMessages) {
    // The test suite of the MD5 definition.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [message, expected] : cases) {
        EXPECT_EQ(Digest::md5HexLower(message), expected) << message;
        std::string upper = expected;
        // toupper is undefined for negative values, so the character is made unsigned first.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(Digest::md5HexUpper(message), upper) << message;
    }
    // A zero byte must keep both digits, and FF shows the letter case.
    const std::uint8_t bytes[] = {0x00, 0xFF, 0x10};
    EXPECT_EQ(Digest::hexLower(bytes), "00ff10");
    EXPECT_EQ(Digest::hexUpper(bytes), "00FF10");
}

TEST(Digest, Sha256OfTheReferenceMessages) {
    // The million-character message spans many hash blocks, which short messages do not.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Cuts the message short so that a failure does not print a million characters.
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(Digest::hexLower(Digest::sha256(message)), expected) << message.substr(0, 60);
}

TEST(Digest, HmacSha1OfTheReferenceCases) {
    // The test cases for HMAC-SHA-1.
    struct Case {
        std::string key, message, expected;
    };
    // SHA-1 works on blocks of 64 bytes. The 80-byte keys are longer than that and so are hashed
    // before use, while shorter keys are padded. The truncation case is compared at its full 20
    // bytes.
    const std::vector<Case> cases = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string(
             "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17"
             "\x18\x19"),
         std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
        {"", "", "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(Digest::hexLower(Digest::hmacSha1(testCase.key, testCase.message)), testCase.expected)
            << testCase.message;
}

TEST(Digest, Base64OfTheReferenceVectors) {
    // Three bytes become four characters, so one leftover byte gives two padding signs and two
    // leftover bytes give one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Digest::base64Encode(plain), encoded);
        auto decoded = Digest::base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded << ": " << decoded.error().message();
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    // Covers each byte value once. As 256 is 85 times 3 plus 1, the encoded text also ends in
    // padding.
    Data binary(256);
    for (int i = 0; i < 256; ++i)
        binary[i] = std::uint8_t(i);
    auto roundTrip = Digest::base64Decode(Digest::base64Encode(binary));
    ASSERT_TRUE(roundTrip.has_value());
    EXPECT_EQ(*roundTrip, binary);
    // The bits split into 62, 63 and 60, which reach the last two characters of the alphabet, plus
    // and slash.
    const std::uint8_t high[] = {0xFB, 0xFF};
    EXPECT_EQ(Digest::base64Encode(high), "+/8=");
}

TEST(Digest, Base64RefusesBadInput) {
    // Length is checked before characters: the text with a space has nine characters and fails on
    // length, while the one with a newline has eight and fails at offset 3. Padding may only end
    // the last group, after at least two characters. Stray bits are those the padding discards: h
    // is 33, binary 100001, and its low four bits are not zero. The explicit length of 4 keeps the
    // zero byte in the last text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Zg=", "decode Base64: the length is not a multiple of 4"},
        {"Zm9vY", "decode Base64: the length is not a multiple of 4"},
        {"Zm9v YmFy", "decode Base64: the length is not a multiple of 4"},
        {"Zm9\nYmFy", "decode Base64: unexpected character at offset 3"},
        {"Zm-v", "decode Base64: unexpected character at offset 2"},
        {"Z=9v", "decode Base64: unexpected character at offset 1"},
        {"Zg==Zg==", "decode Base64: unexpected character at offset 2"},
        {"====", "decode Base64: unexpected character at offset 0"},
        {"Z===", "decode Base64: unexpected character at offset 1"},
        {"Zh==", "decode Base64: stray bits before the padding"},
        {"Zm9=", "decode Base64: stray bits before the padding"},
        {std::string("Zm9\0", 4), "decode Base64: unexpected character at offset 3"},
    };
    for (const auto& [text, message] : cases) {
        auto decoded = Digest::base64Decode(text);
        ASSERT_FALSE(decoded.has_value()) << text;
        EXPECT_EQ(decoded.error().message(), message) << text;
    }
}

} // namespace
