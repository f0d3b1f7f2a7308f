/*
 * Builds paths below the sandbox and bundle folders by joining text, and derives digests, UUIDs,
 * "@2x" names and an e-mail check from strings. The functions that add a sandbox folder ask the
 * matching folder function and pass its answer to joined, so a change to a folder reaches both.
 * The name and e-mail functions scan bytes by hand and compare them with ASCII characters.
 * Formatting is handed on to ValueFormat.
 */
#include "core/additions/KRNSStringAdditions.h"

#include "core/additions/ValueFormat.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Uuid.h"

#include <algorithm>

namespace orvelle {
namespace {

// Plain concatenation without normalising: a name that starts with '/' gives a double slash, and
// an empty name gives the folder with a trailing one.
std::string joined(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

// Fixed ASCII ranges, unlike std::isalpha, do not depend on the C locale, and the bytes of a
// multi-byte UTF-8 character fall outside them.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string KRNSStringAdditions::documentsPath() {
    return foundation::Sandbox::documentsPath().string();
}

std::string KRNSStringAdditions::libraryPath() {
    return foundation::Sandbox::libraryPath().string();
}

std::string KRNSStringAdditions::tmpPath() {
    // Normalising merges repeated separators but keeps a trailing one, so the loop below removes
    // it; otherwise joined would double it. The size test keeps a bare "/" from becoming empty.
    std::string path = foundation::Sandbox::tmpPath().lexically_normal().string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string KRNSStringAdditions::cachesPath() {
    return foundation::Sandbox::cachesPath().string();
}

std::string KRNSStringAdditions::contentBundlePath() {
    return joined(cachesPath(), "Content.bundle");
}

std::string KRNSStringAdditions::addDocumentsPath(std::string_view receiver) {
    return joined(documentsPath(), receiver);
}

std::string KRNSStringAdditions::addLibraryPath(std::string_view receiver) {
    return joined(libraryPath(), receiver);
}

std::string KRNSStringAdditions::addTmpPath(std::string_view receiver) {
    return joined(tmpPath(), receiver);
}

std::string KRNSStringAdditions::addCachesPath(std::string_view receiver) {
    return joined(cachesPath(), receiver);
}

std::string KRNSStringAdditions::addcontentBundlePath(std::string_view receiver) {
    return joined(contentBundlePath(), receiver);
}

std::string KRNSStringAdditions::addBundlePath(std::string_view receiver) {
    return joined(foundation::Bundle::main().resourcePath().string(), receiver);
}

std::string KRNSStringAdditions::md5(std::string_view receiver) {
    return foundation::Digest::md5HexUpper(receiver);
}

std::string KRNSStringAdditions::generateUUID() {
    return foundation::Uuid::random().string();
}

std::string KRNSStringAdditions::stringWithNewUUID() {
    return foundation::Uuid::random().string();
}

std::string KRNSStringAdditions::path2x(std::string_view receiver) {
    std::size_t nameStart = receiver.rfind('/');
    nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
    // The last dot may belong to a folder: in "dir.v2/icon" it is at 3 while the name starts at 7,
    // so the test below finds no extension and "@2x" goes to the end.
    std::size_t dot = receiver.rfind('.');
    // A dot that starts the name (".png") or ends it ("name.") marks no extension.
    if (dot == std::string_view::npos || dot <= nameStart || dot + 1 == receiver.size())
        return std::string(receiver) + "@2x";
    return std::string(receiver.substr(0, dot)) + "@2x." + std::string(receiver.substr(dot + 1));
}

bool KRNSStringAdditions::isContainsEmail(std::string_view receiver) {
    // The first '@' divides the text. A second one lands in the domain, whose character check does
    // not accept it, so such text is refused.
    std::size_t at = receiver.find('@');
    if (at == std::string_view::npos || at == 0)
        return false;
    for (char c : receiver.substr(0, at))
        if (!isLetter(c) && !isDigit(c) && std::string_view("._%+-").find(c) == std::string_view::npos)
            return false;
    std::string_view domain = receiver.substr(at + 1);
    for (char c : domain)
        if (!isLetter(c) && !isDigit(c) && c != '.' && c != '-')
            return false;
    // The domain ends in a dot and 2 to 4 letters, with at least one character before the dot.
    for (std::size_t letters = 2; letters <= 4; ++letters) {
        // Room is needed for the letters, the dot and one character before it: "a.de" passes for 2
        // letters and stops at 3. Once the domain is too short, longer endings cannot fit either.
        if (domain.size() < letters + 2)
            break;
        std::string_view tail = domain.substr(domain.size() - letters);
        // For "mail.info" the character before the last 2 or 3 letters is no dot, but with 4
        // letters it is the one at index 4, and the ending is accepted.
        if (domain[domain.size() - letters - 1] == '.' &&
            std::all_of(tail.begin(), tail.end(), [](char c) { return isLetter(c); }))
            return true;
    }
    return false;
}

std::string KRNSStringAdditions::stringWithFormat(std::string_view format, const foundation::Array& array) {
    return ValueFormat::format(format, array);
}

} // namespace orvelle
