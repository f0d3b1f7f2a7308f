/*
 * Scans raw property list bytes and refuses those whose structure breaks the rules or exceeds the
 * limits, without building any values. For the binary form, the trailer is turned into a layout,
 * and the object graph is then walked depth first from the top object, with each object's marker
 * decoded into a shape. The walk keeps its own stack and remembers what each finished object
 * expands to, so shared objects are counted for every reference but entered once. For XML, a
 * single pass over the tags tracks element count and nesting. The layout must be validated first,
 * as the later offset arithmetic depends on it.
 */
#include "platform/foundation/PropertyListScanner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace foundation {
namespace {

constexpr std::size_t headerSize = 8;
// The trailer is the last 32 bytes of the input; readLayout uses its bytes from index 6 on.
constexpr std::size_t trailerSize = 32;

// The bytes 01 02 give 258. The size must be at most 8, or the leading bytes would be shifted out,
// and the caller must already have checked that the range lies inside the input.
std::uint64_t readBigEndian(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

Error binaryError(std::string_view what) {
    return Error(fmt::format("malformed binary property list: {}", what));
}

// The layout of a binary property list as its trailer describes it.
struct BinaryLayout {
    // A view of the caller's bytes, which must outlive the layout.
    std::span<const std::uint8_t> bytes;
    // This and referenceSize are between 1 and 8 once readLayout has succeeded, so dividing by
    // them is valid.
    std::size_t offsetSize = 0;
    std::size_t referenceSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t topObject = 0;
    std::uint64_t offsetTable = 0; // also the end of the object area
};

// Where one object's references lie, and what the object adds to the expanded tree.
struct ObjectShape {
    // An offset from the start of the input, as is textStart.
    std::uint64_t referencesStart = 0;
    std::uint64_t referenceCount = 0;
    std::uint64_t keyCount = 0;     // of a dictionary: the first references name its keys
    std::uint64_t payloadBytes = 0; // string and data bytes, as UTF-8 where text
    // Of a string: where its characters lie, and the bytes of one (1 ASCII, 2 UTF-16).
    std::uint64_t textStart = 0;
    // In bytes, not characters. It is set for data too, where textUnit stays 0; checkKey uses that
    // 0 to tell that an object is not a string.
    std::uint64_t textLength = 0;
    unsigned textUnit = 0;
};

// Decodes one object and checks that its contents end before the offset table, but does not follow
// its references. The object number must be below objectCount: readLayout ensures this for the top
// object, and checkBinary for every reference.
Result<ObjectShape> shapeOf(const BinaryLayout& layout, std::uint64_t object) {
    const std::uint64_t end = layout.offsetTable;
    std::uint64_t offset = readBigEndian(
        layout.bytes.data() + layout.offsetTable + object * layout.offsetSize, layout.offsetSize);
    // From here offset + 1 is at most end, so end - cursor below cannot wrap around.
    if (offset < headerSize || offset >= end)
        return binaryError(fmt::format("object {} lies outside the object area", object));

    std::uint8_t marker = layout.bytes[offset];
    // The marker 0x53 splits into type 5 and info 3: an ASCII string of three characters.
    unsigned type = marker >> 4;
    unsigned info = marker & 0x0F;
    std::uint64_t cursor = offset + 1;

    auto fixedSize = [&](std::uint64_t size) -> Result<ObjectShape> {
        // Compares with the space left rather than adding size to cursor, so no sum can overflow.
        // The lambdas below follow the same pattern.
        if (size > end - cursor)
            return binaryError(fmt::format("object {} runs past the object area", object));
        return ObjectShape{};
    };
    // The element count of a variable-length object: the low nibble, or an integer object
    // that follows when the nibble is 15.
    auto readCount = [&]() -> Result<std::uint64_t> {
        // On success the cursor stands at the first byte of the contents, whichever way the count
        // was stored.
        if (info != 0x0F)
            return std::uint64_t(info);
        if (cursor >= end)
            return binaryError(fmt::format("object {} has no length", object));
        std::uint8_t countMarker = layout.bytes[cursor++];
        if ((countMarker >> 4) != 0x1 || (countMarker & 0x0F) > 3)
            return binaryError(fmt::format("object {} has a malformed length", object));
        // The low nibble is a power of two: after 0x5F, the bytes 11 01 00 mean a two-byte count
        // of 256. Nibbles above 3 were refused because the count would not fit in 64 bits.
        std::size_t size = std::size_t(1) << (countMarker & 0x0F);
        if (size > end - cursor)
            return binaryError(fmt::format("object {} has a truncated length", object));
        std::uint64_t count = readBigEndian(layout.bytes.data() + cursor, size);
        cursor += size;
        return count;
    };
    // The unit is the number of bytes one element takes. The textFactor scales payload to its
    // largest size as UTF-8 and has no effect when references is set.
    auto sized = [&](std::uint64_t unit, double textFactor, bool references,
                     unsigned textUnit = 0) -> Result<ObjectShape> {
        auto count = readCount();
        if (!count)
            return count.error();
        // Dividing the space left avoids computing count * unit before it is known to fit. Past
        // this test the product cannot overflow.
        if (*count > (end - cursor) / unit)
            return binaryError(fmt::format("object {} runs past the object area", object));
        ObjectShape shape;
        if (references) {
            shape.referencesStart = cursor;
            // A dictionary's unit is two references wide, so the factor is 2: three entries with
            // two-byte references give 3 * (4 / 2) = 6 references.
            shape.referenceCount = *count * (unit / layout.referenceSize);
        } else {
            // An upper bound rather than the exact size: four UTF-16 units take 8 bytes and count
            // as 12.
            shape.payloadBytes = static_cast<std::uint64_t>(static_cast<double>(*count * unit) * textFactor);
            shape.textStart = cursor;
            shape.textLength = *count * unit;
            shape.textUnit = textUnit;
        }
        return shape;
    };

    switch (type) {
    case 0x0: // null, false, true, fill
        if (info != 0x0 && info != 0x8 && info != 0x9 && info != 0xF)
            return binaryError(fmt::format("object {} has the unknown marker {:#04x}", object, marker));
        return ObjectShape{};
    case 0x1: // integer of 2^info bytes
        if (info > 4)
            return binaryError(fmt::format("object {} is an integer of unknown size", object));
        return fixedSize(std::uint64_t(1) << info);
    case 0x2: // real
    case 0x3: // date
        if (info > 3)
            return binaryError(fmt::format("object {} is a number of unknown size", object));
        return fixedSize(std::uint64_t(1) << info);
    case 0x4: // data
        return sized(1, 1.0, false);
    case 0x5: // ASCII string
        return sized(1, 1.0, false, 1);
    case 0x6: // UTF-16 string: up to three UTF-8 bytes for each two bytes
        return sized(2, 1.5, false, 2);
    case 0x8: // UID of info + 1 bytes
        return fixedSize(info + 1);
    case 0xA: // array
    case 0xC: // set
        return sized(layout.referenceSize, 0, true);
    case 0xD: { // dictionary: keys, then values
        auto shape = sized(2 * layout.referenceSize, 0, true);
        // Half of the references are keys, and they come before the values.
        if (shape)
            shape->keyCount = shape->referenceCount / 2;
        return shape;
    }
    default:
        return binaryError(fmt::format("object {} has the unknown marker {:#04x}", object, marker));
    }
}

// Reads the trailer and checks it against the input size. shapeOf and checkBinary index the bytes
// on the strength of these checks.
Result<BinaryLayout> readLayout(std::span<const std::uint8_t> bytes,
                                const PropertyListScanner::Limits& limits) {
    // The smallest accepted input is 41 bytes: header, one object byte and trailer. This also
    // keeps the trailer from overlapping the header.
    if (bytes.size() < headerSize + 1 + trailerSize || std::memcmp(bytes.data(), "bplist00", headerSize) != 0)
        return binaryError("too short or no \"bplist00\" header");
    const std::uint8_t* trailer = bytes.data() + bytes.size() - trailerSize;
    BinaryLayout layout;
    layout.bytes = bytes;
    // Two single bytes, then three 8-byte numbers; together they fill the trailer from index 6 to
    // its end.
    layout.offsetSize = trailer[6];
    layout.referenceSize = trailer[7];
    layout.objectCount = readBigEndian(trailer + 8, 8);
    layout.topObject = readBigEndian(trailer + 16, 8);
    layout.offsetTable = readBigEndian(trailer + 24, 8);

    if (layout.offsetSize < 1 || layout.offsetSize > 8 || layout.referenceSize < 1 ||
        layout.referenceSize > 8)
        return binaryError("offset or reference size out of range");
    if (layout.objectCount == 0 || layout.topObject >= layout.objectCount)
        return binaryError("no objects, or the top object out of range");
    // checkBinary allocates its tables by objectCount, so the limit has to be applied here first.
    if (layout.objectCount > limits.maximumNodes)
        return Error(fmt::format("binary property list holds {} objects, more than the limit of {}",
                                 layout.objectCount, limits.maximumNodes));
    std::uint64_t tableEnd = bytes.size() - trailerSize;
    // The table must leave at least one byte for objects and end before the trailer. In a 100-byte
    // input tableEnd is 68; a table at 60 with two-byte offsets has room for (68 - 60) / 2 = 4
    // objects. The range tests come first so that the subtraction cannot wrap.
    if (layout.offsetTable <= headerSize || layout.offsetTable > tableEnd ||
        layout.objectCount > (tableEnd - layout.offsetTable) / layout.offsetSize)
        return binaryError("offset table outside the file");
    return layout;
}

// libplist hands keys out as C strings and aborts the process on one whose text holds a
// NUL, so a key must be a string (ASCII or UTF-16) without a zero character.
Result<void> checkKey(const BinaryLayout& layout, std::uint64_t object) {
    // Also verifies that the text lies inside the object area, which makes the subspan below
    // valid.
    auto shape = shapeOf(layout, object);
    if (!shape)
        return shape.error();
    if (shape->textUnit == 0)
        return binaryError(fmt::format("dictionary key {} is not a string", object));
    auto text = layout.bytes.subspan(shape->textStart, shape->textLength);
    for (std::size_t i = 0; i < text.size(); i += shape->textUnit) {
        // In UTF-16 a single zero byte is normal: 'A' is 00 41. Only two zero bytes in one unit
        // are a NUL. Reading i + 1 stays in range because shapeOf makes the length a multiple of
        // the unit.
        bool zero = text[i] == 0 && (shape->textUnit == 1 || text[i + 1] == 0);
        if (zero)
            return binaryError(fmt::format("dictionary key {} holds a NUL character", object));
    }
    return {};
}

// Stops at the largest value, because a sum that wrapped around would look small and pass the
// limits.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

} // namespace

// An explicit stack replaces recursion, so deep nesting does not use up the call stack here. In a
// chain of 40 arrays that each refer twice to the next, every array is entered once, while the
// totals double at each step until a limit refuses them.
Result<void> PropertyListScanner::checkBinary(std::span<const std::uint8_t> bytes, const Limits& limits) {
    auto layoutResult = readLayout(bytes, limits);
    if (!layoutResult)
        return layoutResult.error();
    const BinaryLayout& layout = *layoutResult;

    // OnPath marks the ancestors of the current position, so meeting one again means a cycle. Done
    // means the totals in expandedNodes and expandedBytes are final; for the other states they are
    // still 0.
    enum class State : std::uint8_t { Unvisited, OnPath, Done };
    std::vector<State> states(layout.objectCount, State::Unvisited);
    // What each finished object expands to: values, and bytes of strings and data.
    std::vector<std::uint64_t> expandedNodes(layout.objectCount, 0);
    std::vector<std::uint64_t> expandedBytes(layout.objectCount, 0);

    // One object being walked. Its nodes and bytes start with the object's own share and grow as
    // its children finish.
    struct Frame {
        std::uint64_t object;
        ObjectShape shape;
        std::uint64_t nextReference;
        std::uint64_t nodes;
        std::uint64_t bytes;
    };
    std::vector<Frame> path;

    auto enter = [&](std::uint64_t object) -> Result<void> {
        // The number of frames already on the path is the depth of the new object, with the top
        // object at 0. Depth 256 passes under a limit of 256, as in toValue.
        if (path.size() > limits.maximumDepth)
            return Error(
                fmt::format("binary property list nests more than {} levels deep", limits.maximumDepth));
        auto shape = shapeOf(layout, object);
        if (!shape)
            return shape.error();
        states[object] = State::OnPath;
        // Starts at reference 0 and with a node count of 1, for the object itself.
        path.push_back({object, *shape, 0, 1, shape->payloadBytes});
        return {};
    };
    auto checkTotals = [&](std::uint64_t nodes, std::uint64_t byteCount) -> Result<void> {
        if (nodes > limits.maximumNodes)
            return Error(
                fmt::format("binary property list expands to more than {} values", limits.maximumNodes));
        if (byteCount > limits.maximumBytes)
            return Error(
                fmt::format("binary property list expands to more than {} bytes", limits.maximumBytes));
        return {};
    };

    if (auto entered = enter(layout.topObject); !entered)
        return entered;
    while (!path.empty()) {
        Frame& frame = path.back();
        // Objects without references, such as strings and numbers, meet this at once on the turn
        // after they are entered.
        if (frame.nextReference == frame.shape.referenceCount) {
            // Copied because pop_back destroys the frame that the reference points to.
            Frame finished = frame;
            path.pop_back();
            states[finished.object] = State::Done;
            expandedNodes[finished.object] = finished.nodes;
            expandedBytes[finished.object] = finished.bytes;
            if (!path.empty()) {
                Frame& parent = path.back();
                // The first walk through a child adds its totals to the parent here; later
                // references to it take the Done branch below.
                parent.nodes = saturatingAdd(parent.nodes, finished.nodes);
                parent.bytes = saturatingAdd(parent.bytes, finished.bytes);
                if (auto totals = checkTotals(parent.nodes, parent.bytes); !totals)
                    return totals;
            }
            continue;
        }
        std::uint64_t child = readBigEndian(bytes.data() + frame.shape.referencesStart +
                                                frame.nextReference * layout.referenceSize,
                                            layout.referenceSize);
        // Worked out before nextReference moves on, since the position alone tells a key from a
        // value.
        bool isKey = frame.nextReference < frame.shape.keyCount;
        // Advanced before any descent, so that the walk resumes at the next reference when it
        // returns to this object.
        ++frame.nextReference;
        // Must precede checkKey and the states lookup, which both use child as an index.
        if (child >= layout.objectCount)
            return binaryError(
                fmt::format("object {} refers to object {} of {}", frame.object, child, layout.objectCount));
        // Checked at every reference, even when the object is already Done, because it may have
        // been walked as a plain value, for which these rules do not apply.
        if (isKey) {
            if (auto key = checkKey(layout, child); !key)
                return key;
        }
        switch (states[child]) {
        case State::OnPath:
            return binaryError(
                fmt::format("object {} refers back to object {} (a reference cycle)", frame.object, child));
        // A finished object is charged again without being walked again: an array of ten numbers
        // adds 11 nodes for each further reference to it.
        case State::Done:
            frame.nodes = saturatingAdd(frame.nodes, expandedNodes[child]);
            frame.bytes = saturatingAdd(frame.bytes, expandedBytes[child]);
            if (auto totals = checkTotals(frame.nodes, frame.bytes); !totals)
                return totals;
            break;
        case State::Unvisited:
            // Adding to path can move its frames, so frame must not be used after this call.
            if (auto entered = enter(child); !entered)
                return entered;
            break;
        }
    }
    return {};
}

// Follows tags only: element names are not matched and text is not decoded, so passing says
// nothing about being well formed. maximumBytes is not applied here; the Budget in toValue counts
// bytes after parsing.
Result<void> PropertyListScanner::checkXml(std::span<const std::uint8_t> bytes, const Limits& limits) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The number of elements now open. With a maximumDepth of 256, 258 open elements pass and the
    // 259th is refused. Self-closing tags do not add to it.
    std::size_t depth = 0;
    std::size_t elements = 0;
    std::size_t cursor = 0;
    // Skips past terminator; false when the text ends first (libplist then refuses it).
    auto skipPast = [&](std::string_view terminator) {
        std::size_t found = text.find(terminator, cursor);
        cursor = found == std::string_view::npos ? text.size() : found + terminator.size();
        return found != std::string_view::npos;
    };

    // Every branch must move the cursor past this '<' or leave the loop, or the same tag would be
    // found again without end. Comments and CDATA are tested before the general "<!" case because
    // they begin the same way.
    while ((cursor = text.find('<', cursor)) != std::string_view::npos) {
        std::string_view rest = text.substr(cursor);
        if (rest.starts_with("<!--")) {
            // Steps over the opening first, so that its own dashes cannot serve as part of the
            // terminator.
            cursor += 4;
            if (!skipPast("-->"))
                break;
        } else if (rest.starts_with("<![CDATA[")) {
            // Tags inside CDATA are plain text, so skipping the section keeps them out of both
            // counts.
            if (!skipPast("]]>"))
                break;
        } else if (rest.starts_with("<?")) {
            if (!skipPast("?>"))
                break;
        } else if (rest.starts_with("<!")) {
            // A declaration such as the document type, whose internal subset may hold '>'.
            std::size_t brackets = 0;
            // Leaves the cursor on the closing '>' or at the end of the text; the outer search
            // continues from there.
            for (++cursor; cursor < text.size(); ++cursor) {
                char c = text[cursor];
                if (c == '[')
                    ++brackets;
                else if (c == ']' && brackets > 0)
                    --brackets;
                else if (c == '>' && brackets == 0)
                    break;
            }
        } else if (rest.starts_with("</")) {
            // A stray closing tag leaves the depth at 0, where an unsigned decrement would wrap to
            // a huge value.
            if (depth > 0)
                --depth;
            if (!skipPast(">"))
                break;
        } else {
            // An opening tag; quoted attribute values may hold '>'.
            char quote = 0;
            std::size_t close = cursor + 1;
            for (; close < text.size(); ++close) {
                char c = text[close];
                // Remembers which quote character opened the value, so the other kind inside it
                // does not end it.
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (close >= text.size())
                break;
            // Counts every opening and self-closing tag, keys and the outer plist element
            // included. In XML a dictionary entry takes two elements, and a limit of 1,000,000
            // nodes allows 2,000,000 elements.
            if (++elements > 2 * limits.maximumNodes)
                return Error(
                    fmt::format("XML property list holds more than {} elements", 2 * limits.maximumNodes));
            // Values nest maximumDepth levels below the root; the <plist> element and a leaf
            // element such as <string> add one level each.
            if (text[close - 1] != '/' && ++depth > limits.maximumDepth + 2)
                return Error(
                    fmt::format("XML property list nests more than {} levels deep", limits.maximumDepth));
            // Resumes behind the whole tag, so a '<' inside a quoted attribute is not taken for a
            // new one.
            cursor = close + 1;
        }
    }
    return {};
}

} // namespace foundation
