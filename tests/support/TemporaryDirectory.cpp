/*
 * Creates a uniquely named folder and deletes it again in the destructor.
 */
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace testing_support {

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvelle-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so pattern must be a writable string.
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
    m_path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code error;
    // With an error_code, file errors do not throw out of the destructor; a failed removal goes
    // unreported.
    std::filesystem::remove_all(m_path, error);
}

} // namespace testing_support
