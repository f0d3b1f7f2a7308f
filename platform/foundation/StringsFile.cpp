/*
 * Turns the bytes of a strings table into a Dictionary in two passes. The decoders first make the
 * whole input UTF-32, so that the parser sees one character per index whatever the encoding was.
 * Parser then walks that text once with a single position, skipping space and comments between
 * tokens and storing a pair when it reaches its ';'. Both passes count lines by the same rule, so
 * error lines agree between them. The first error ends the work, and no partial table is returned.
 */
#include "platform/foundation/StringsFile.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Utf8.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace foundation {
namespace {

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r';
}

// Counts lines the way editors do: \n, \r and \r\n each end one line.
int countLineBreak(const std::u32string& text, std::size_t index) {
    if (text[index] == U'\n')
        return 1;
    // In \r\n the \r counts 0 and the \n after it counts 1, so "a\r\nb" moves on by one line, not
    // two.
    if (text[index] == U'\r')
        return index + 1 < text.size() && text[index + 1] == U'\n' ? 0 : 1;
    return 0;
}

Error lineError(int line, std::string_view message) {
    return Error(fmt::format("line {}: {}", line, message));
}

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

Result<std::u32string> decodeUtf8Text(std::span<const std::uint8_t> bytes) {
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::u32string text;
    // A character takes at least one byte, so this is room enough for the whole text.
    text.reserve(bytes.size());
    int line = 1;
    while (!rest.empty()) {
        auto character = decodeUtf8(rest);
        if (!character)
            return lineError(line, "invalid UTF-8");
        char32_t c = character->codePoint;
        // rest still begins with c here, so rest[1] is the byte after a \r; the test has to come
        // before remove_prefix().
        if (c == U'\n' || (c == U'\r' && (rest.size() < 2 || rest[1] != '\n')))
            ++line;
        text.push_back(c);
        rest.remove_prefix(character->length);
    }
    return text;
}

Result<std::u32string> decodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::u32string text;
    text.reserve(bytes.size() / 2);
    int line = 1;
    // Joins the two bytes at index into one code unit; the caller makes sure that index + 1 is
    // still inside bytes.
    auto unit = [&](std::size_t index) -> char32_t {
        return bigEndian ? (bytes[index] << 8) | bytes[index + 1] : bytes[index] | (bytes[index + 1] << 8);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A pair cut off by the end of the input gives 0, which fails the range test below
            // just as a wrong low half does.
            char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return lineError(line, "unpaired surrogate in UTF-16 text");
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // Moves onto the low half; the loop's own step then moves past it.
            i += 2;
        } else if (isSurrogate(c)) {
            return lineError(line, "unpaired surrogate in UTF-16 text");
        }
        if (c == U'\n' || (c == U'\r' && (i + 3 >= bytes.size() || unit(i + 2) != U'\n')))
            ++line;
        text.push_back(c);
    }
    // The loop stops with i at the size when the bytes pair up, and one short of it when a single
    // byte is left over.
    if (i != bytes.size())
        return lineError(line, "UTF-16 text with an odd number of bytes");
    return text;
}

// The byte-order mark picks the decoder and is cut off, since the parser takes U+FEFF neither as
// space nor as the start of a key. Input without a mark is decoded as UTF-8.
Result<std::u32string> decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return decodeUtf8Text(bytes.subspan(3));
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return decodeUtf16(bytes.subspan(2), false);
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return decodeUtf16(bytes.subspan(2), true);
    return decodeUtf8Text(bytes);
}

bool isUnquotedCharacter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' ||
           c == U'-' || c == U'.' || c == U'$' || c == U':' || c == U'/';
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f';
}

int hexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a' + 10);
    if (c >= U'A' && c <= U'F')
        return int(c - U'A' + 10);
    return -1;
}

// Names a character for a message: visible ASCII as itself in quotes, the rest by code, so a space
// reads U+0020.
std::string describe(char32_t c) {
    if (c >= 0x21 && c < 0x7F)
        return fmt::format("'{}'", char(c));
    return fmt::format("U+{:04X}", std::uint32_t(c));
}

// Keeps a reference to the text, which must outlive the parser. One object parses one table,
// because nothing moves the position back.
class Parser {
public:
    explicit Parser(const std::u32string& text) : m_text(text) {}

    Result<Dictionary> parseTable() {
        Dictionary table;
        if (auto skipped = skipSpaceAndComments(); !skipped)
            return skipped.error();
        bool braced = !atEnd() && peek() == U'{';
        if (braced)
            advance();
        while (true) {
            if (auto skipped = skipSpaceAndComments(); !skipped)
                return skipped.error();
            if (atEnd()) {
                if (braced)
                    return error("missing '}' at the end of the table");
                return table;
            }
            // Without an opening brace a '}' is left to readString(), which reports it as found in
            // place of a key.
            if (braced && peek() == U'}') {
                advance();
                if (auto skipped = skipSpaceAndComments(); !skipped)
                    return skipped.error();
                if (!atEnd())
                    return error(fmt::format("unexpected {} after the closing '}}'", describe(peek())));
                return table;
            }
            auto key = readString("a key");
            if (!key)
                return key.error();
            if (auto skipped = skipSpaceAndComments(); !skipped)
                return skipped.error();
            if (!atEnd() && peek() == U';') {
                advance();
                // The copy is made in a statement of its own, before *key is moved from in the
                // call below.
                std::string value = *key;
                table.set(std::move(*key), std::move(value));
                continue;
            }
            if (atEnd() || peek() != U'=')
                return lineError(m_stringEndLine,
                                 fmt::format("expected '=' or ';' after the key \"{}\"", *key));
            advance();
            if (auto skipped = skipSpaceAndComments(); !skipped)
                return skipped.error();
            auto value = readString("a value");
            if (!value)
                return value.error();
            if (auto skipped = skipSpaceAndComments(); !skipped)
                return skipped.error();
            if (atEnd() || peek() != U';')
                return lineError(m_stringEndLine,
                                 fmt::format("expected ';' after the value of \"{}\"", *key));
            advance();
            table.set(std::move(*key), std::move(*value));
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Needs !atEnd(); peekNext() instead answers 0 past the end, which matches none of the
    // characters it is compared with.
    char32_t peek() const { return m_text[m_position]; }
    char32_t peekNext() const { return m_position + 1 < m_text.size() ? m_text[m_position + 1] : 0; }
    // The line count looks at the character being left, so it is updated before the position
    // moves.
    void advance() {
        m_line += countLineBreak(m_text, m_position);
        ++m_position;
    }
    Error error(std::string_view message) const { return lineError(m_line, message); }

    Result<void> skipSpaceAndComments() {
        while (!atEnd()) {
            char32_t c = peek();
            if (isSpace(c)) {
                advance();
            } else if (c == U'/' && peekNext() == U'/') {
                // Stops in front of the line break; the outer loop then takes it as space and
                // counts the line.
                while (!atEnd() && !isLineBreak(peek()))
                    advance();
            } else if (c == U'/' && peekNext() == U'*') {
                int startLine = m_line;
                advance();
                advance();
                while (!atEnd() && !(peek() == U'*' && peekNext() == U'/'))
                    advance();
                if (atEnd())
                    return lineError(startLine, "unterminated /* comment");
                advance();
                advance();
            } else {
                // A lone '/' also ends up here, as it may begin an unquoted string.
                break;
            }
        }
        return {};
    }

    // Reads a string and notes the line it ended on, which a missing separator is reported at.
    Result<std::string> readString(std::string_view what) {
        auto text = readStringToken(what);
        m_stringEndLine = m_line;
        return text;
    }

    Result<std::string> readStringToken(std::string_view what) {
        if (atEnd())
            return error(fmt::format("expected {} at the end of the text", what));
        char32_t c = peek();
        if (c == U'"' || c == U'\'')
            return readQuoted(c);
        if (!isUnquotedCharacter(c))
            return error(fmt::format("expected {}, found {}", what, describe(c)));
        std::string out;
        while (!atEnd() && isUnquotedCharacter(peek())) {
            out.push_back(char(peek()));
            advance();
        }
        return out;
    }

    // Line breaks and the other kind of quote are kept as ordinary text. A missing end quote is
    // only noticed at the end of the input, so the error names the line where the string began.
    Result<std::string> readQuoted(char32_t quote) {
        int startLine = m_line;
        advance();
        std::string out;
        while (true) {
            if (atEnd())
                return lineError(startLine, "unterminated quoted string");
            char32_t c = peek();
            advance();
            if (c == quote)
                return out;
            if (c != U'\\') {
                appendUtf8(out, c);
                continue;
            }
            // readEscape() reads a character without testing for the end, so a backslash that ends
            // the text has to be caught here.
            if (atEnd())
                return lineError(startLine, "unterminated quoted string");
            auto escaped = readEscape();
            if (!escaped)
                return escaped.error();
            appendUtf8(out, *escaped);
        }
    }

    // The character of one escape; the backslash has been read.
    Result<char32_t> readEscape() {
        char32_t c = peek();
        advance();
        static constexpr std::pair<char32_t, char32_t> simpleEscapes[] = {
            {U'n', U'\n'}, {U't', U'\t'}, {U'r', U'\r'}, {U'a', U'\a'},
            {U'b', U'\b'}, {U'f', U'\f'}, {U'v', U'\v'},
        };
        for (auto [letter, meaning] : simpleEscapes)
            if (c == letter)
                return meaning;
        switch (c) {
        case U'U':
        case U'u': {
            auto unit = readHexUnit();
            if (!unit)
                return unit.error();
            if (*unit >= 0xD800 && *unit <= 0xDBFF) {
                // A high surrogate must be followed by the escape of its low half.
                if (atEnd() || peek() != U'\\' || (peekNext() != U'U' && peekNext() != U'u'))
                    return error("unpaired surrogate in a \\U escape");
                advance();
                advance();
                auto low = readHexUnit();
                if (!low)
                    return low.error();
                // This range also rules out short escapes for the low half: with fewer than four
                // digits the value is at most 0xFFF.
                if (*low < 0xDC00 || *low > 0xDFFF)
                    return error("unpaired surrogate in a \\U escape");
                return char32_t(0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
            }
            if (isSurrogate(*unit))
                return error("unpaired surrogate in a \\U escape");
            return *unit;
        }
        default:
            // Takes up to three octal digits as a code point, not as a raw byte: \351 is 3 * 64 +
            // 5 * 8 + 1 = 233, the character U+00E9. A fourth digit is plain text, so \1012 gives
            // "A2".
            if (c >= U'0' && c <= U'7') {
                char32_t value = c - U'0';
                for (int digits = 1; digits < 3 && !atEnd() && peek() >= U'0' && peek() <= U'7'; ++digits) {
                    value = value * 8 + (peek() - U'0');
                    advance();
                }
                return value;
            }
            // \" \' \\ and any other escaped character stand for themselves.
            return c;
        }
    }

    // One to four hex digits after \U or \u.
    Result<char32_t> readHexUnit() {
        // Takes as many digits as it can, up to four: \U41g is 0x41 followed by 'g', while \U41b
        // is the single code 0x41B. The value never passes 0xFFFF, so characters beyond that need
        // a surrogate pair.
        char32_t value = 0;
        int digits = 0;
        for (; digits < 4 && !atEnd() && hexDigit(peek()) >= 0; ++digits) {
            value = value * 16 + char32_t(hexDigit(peek()));
            advance();
        }
        if (digits == 0)
            return error("expected hex digits after \\U");
        return value;
    }

    const std::u32string& m_text;
    std::size_t m_position = 0;
    int m_line = 1;
    // Set by readString() and left alone by the skipping that follows, unlike m_line.
    int m_stringEndLine = 1;
};

} // namespace

// The decoded text stays in a local variable because the parser only refers to it.
Result<Dictionary> StringsFile::parse(std::span<const std::uint8_t> bytes) {
    auto text = decode(bytes);
    if (!text)
        return text.error();
    return Parser(*text).parseTable();
}

Result<Dictionary> StringsFile::read(const std::filesystem::path& path) {
    auto bytes = File::read(path, maximumFileSize);
    if (!bytes)
        return bytes.error();
    auto table = parse(*bytes);
    // Parse errors know the line but not the file, so the path is added here; an error from
    // File::read() is passed on as it came.
    if (!table)
        return table.error().withContext(fmt::format("read strings table {}", path.string()));
    return table;
}

} // namespace foundation
