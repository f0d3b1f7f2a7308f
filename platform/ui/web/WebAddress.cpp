/*
 * Works on web addresses as text and maps file addresses to paths within one folder.
 * resolveAddress joins a link to its page's address without touching the disk, and gives an empty
 * string when it cannot. fileInside goes from address to path: it checks scheme and host, decodes
 * the escapes, then tests that the path lies in the base folder, first by its text and then with
 * links resolved.
 */
#include "platform/ui/web/WebAddress.h"

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/UrlSyntax.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace ui::web {
namespace {

// A path's bytes from its escapes; a NUL among them gives nothing.
std::optional<std::string> percentDecoded(std::string_view text) {
    auto decoded = foundation::PercentEncoding::decode(text);
    // The system's file calls end a name at a NUL, so the file opened would differ from the path
    // checked.
    if (!decoded || decoded->find('\0') != std::string::npos)
        return std::nullopt;
    return decoded;
}

// The length of the scheme and its ":" at the start of reference, or 0 when it has none.
std::size_t schemeLength(std::string_view reference) {
    if (reference.empty() || !std::isalpha(static_cast<unsigned char>(reference[0])))
        return 0;
    for (std::size_t i = 1; i < reference.size(); ++i) {
        char c = reference[i];
        if (c == ':')
            return i + 1;
        // "mailto:x" gives 7, but "a/b:c" gives 0: the slash ends the scan before the colon is
        // reached.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

// A path with its "." and ".." segments taken out; ".." never climbs above the root.
std::string withoutDotSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 1;
    bool endsInFolder = false;
    // The path must start with "/", as scanning begins at index 1. The <= lets the empty segment
    // after a final slash through, so "/a/" keeps its slash. A closing ".." names a folder:
    // "/a/b/.." gives "/a/".
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view segment = path.substr(start, end - start);
        bool last = end == path.size();
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
            endsInFolder = last;
        } else if (segment == ".") {
            endsInFolder = last;
        } else {
            segments.push_back(segment);
            endsInFolder = false;
        }
        start = end + 1;
    }
    std::string result;
    for (auto segment : segments) {
        result += '/';
        result += segment;
    }
    if (endsInFolder || result.empty())
        result += '/';
    return result;
}

// Only text is lowered, so prefix must be given in lower case.
bool startsWithCaseless(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// path without a trailing separator, so that "/a/b/" and "/a/b" compare as one folder.
std::filesystem::path folderForm(std::filesystem::path path) {
    while (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    return path;
}

// Compares whole components, so "/a/bc" is not within "/a/b", while the folder itself is. Both
// sides need folderForm first: a trailing slash adds an empty component that would not match.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto folderEnd = folder.end();
    auto [folderAt, pathAt] = std::mismatch(folder.begin(), folderEnd, path.begin(), path.end());
    return folderAt == folderEnd;
}

} // namespace

std::string fileUrl(const std::filesystem::path& path) {
    return foundation::fileUrl(path);
}

std::string_view withoutFragment(std::string_view address) {
    return address.substr(0, address.find('#'));
}

// The result is a view into address, and a missing fragment looks the same as an empty one.
std::string_view fragmentOf(std::string_view address) {
    std::size_t hash = address.find('#');
    return hash == std::string_view::npos ? std::string_view() : address.substr(hash + 1);
}

std::string resolveAddress(std::string_view reference, std::string_view pageAddress) {
    while (!reference.empty() && std::isspace(static_cast<unsigned char>(reference.front())))
        reference.remove_prefix(1);
    while (!reference.empty() && std::isspace(static_cast<unsigned char>(reference.back())))
        reference.remove_suffix(1);
    if (schemeLength(reference) > 0)
        return std::string(reference);
    if (reference.empty())
        return std::string(withoutFragment(pageAddress));
    if (reference.front() == '#')
        return std::string(withoutFragment(pageAddress)) + std::string(reference);
    // Must come before the test for a leading "/", which would take the host in "//host/x" for a
    // folder.
    if (reference.starts_with("//"))
        return {};

    // The page's own address must have a host part and a path: "scheme://host/path".
    std::size_t scheme = schemeLength(pageAddress);
    if (scheme == 0 || pageAddress.substr(scheme, 2) != "//")
        return {};
    std::size_t pathStart = pageAddress.find('/', scheme + 2);
    if (pathStart == std::string_view::npos)
        return {};
    std::string_view origin = pageAddress.substr(0, pathStart);
    std::string_view pagePath = pageAddress.substr(pathStart);
    // A slash in the page's query must not count when its folder is looked for below.
    pagePath = pagePath.substr(0, pagePath.find_first_of("?#"));

    // The query and fragment are set aside so that dots in them survive. "../c.html?x" on a page
    // at "/docs/a/b.html" merges to "/docs/a/../c.html" and ends as "/docs/c.html?x".
    std::size_t restStart = std::min(reference.find_first_of("?#"), reference.size());
    std::string_view referencePath = reference.substr(0, restStart);
    std::string_view rest = reference.substr(restStart);
    std::string merged;
    if (referencePath.starts_with('/'))
        merged = referencePath;
    else
        merged = std::string(pagePath.substr(0, pagePath.rfind('/') + 1)) + std::string(referencePath);
    return std::string(origin) + withoutDotSegments(merged) + std::string(rest);
}

std::optional<std::filesystem::path> fileInside(std::string_view address,
                                                const std::filesystem::path& baseFolder) {
    if (baseFolder.empty() || !startsWithCaseless(address, "file://"))
        return std::nullopt;
    address.remove_prefix(7);
    std::size_t pathStart = address.find('/');
    if (pathStart == std::string_view::npos)
        return std::nullopt;
    std::string_view host = address.substr(0, pathStart);
    // The length test refuses longer hosts that merely begin with "localhost".
    if (!host.empty() && !(host.size() == 9 && startsWithCaseless(host, "localhost")))
        return std::nullopt;
    std::string_view encoded = address.substr(pathStart);
    // Cut before decoding, so that an escaped "%23" or "%3F" stays part of the file's name.
    encoded = encoded.substr(0, encoded.find_first_of("?#"));
    auto decoded = percentDecoded(encoded);
    if (!decoded)
        return std::nullopt;

    // Normalised after decoding, so that "%2e%2e" is folded as ".." before the folder test.
    std::filesystem::path path = folderForm(std::filesystem::path(*decoded).lexically_normal());
    std::error_code error;
    std::filesystem::path base = folderForm(std::filesystem::absolute(baseFolder, error).lexically_normal());
    if (error || !isWithin(path, base))
        return std::nullopt;
    // The same with links resolved: a link inside the folder may point out of it.
    std::filesystem::path realBase = std::filesystem::weakly_canonical(base, error);
    if (error)
        return std::nullopt;
    // weakly_canonical accepts parts that do not exist, so a path returned here need not name an
    // existing file.
    std::filesystem::path realPath = std::filesystem::weakly_canonical(path, error);
    if (error || !isWithin(folderForm(realPath), folderForm(realBase)))
        return std::nullopt;
    // The path as normalised, with its links unresolved and no trailing slash.
    return path;
}

} // namespace ui::web
