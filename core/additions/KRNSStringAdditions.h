#pragma once

#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

namespace orvelle {

// Small string helpers shared by the maker's components: folders of the sandbox, MD5 text,
// UUID strings and "@2x" file names. The operations on a string take it as `receiver`.
// They keep no state and are safe from any thread.
class KRNSStringAdditions {
public:
    // The sandbox's folders (see foundation::Sandbox), made when first asked for.
    static std::string documentsPath();
    static std::string libraryPath();
    static std::string tmpPath(); // without a trailing '/'
    static std::string cachesPath();
    static std::string contentBundlePath(); // Caches/Content.bundle

    // The folder + "/" + receiver.
    static std::string addDocumentsPath(std::string_view receiver);
    static std::string addLibraryPath(std::string_view receiver);
    static std::string addTmpPath(std::string_view receiver);
    static std::string addCachesPath(std::string_view receiver);
    static std::string addcontentBundlePath(std::string_view receiver);
    static std::string addBundlePath(std::string_view receiver); // the program's bundle folder

    // The MD5 digest of the receiver's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string md5(std::string_view receiver);
    // A new random UUID, "68753A44-4D6F-1226-9C60-0050E4C00067" in form.
    static std::string generateUUID();
    static std::string stringWithNewUUID();

    // "name@2x.png" for "name.png": "@2x" goes before the extension of the last path
    // component ("dir.v2/icon.png" gives "dir.v2/icon@2x.png"); a name without an
    // extension just gets "@2x" at its end.
    static std::string path2x(std::string_view receiver);

    // Whether the whole receiver is an e-mail address: letters, digits and . _ % + - before
    // one '@', then letters, digits, dots and hyphens, a dot and 2 to 4 letters.
    static bool isContainsEmail(std::string_view receiver);

    // The format filled with the array's elements in order (ValueFormat: %@ %d %f ...).
    static std::string stringWithFormat(std::string_view format, const foundation::Array& array);
};

} // namespace orvelle
