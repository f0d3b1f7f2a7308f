/*
 * Converts both texts to ICU's UTF-16 strings; the code point flag sorts U+10000 and above after
 * U+FFFF, which plain code unit order would not.
 */
#include "platform/foundation/CaseFolding.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace foundation {

int compareCaseFolded(std::string_view a, std::string_view b) {
    icu::UnicodeString left = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), int32_t(a.size())));
    icu::UnicodeString right = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), int32_t(b.size())));
    return left.caseCompare(right, U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER);
}

} // namespace foundation
