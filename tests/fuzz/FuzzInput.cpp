/*
 * Gives harnesses one temporary folder per process and a way to put input bytes in it. The folder
 * is made on the first freshFolder call and kept in a static object, whose destructor removes it
 * at normal exit. Failed file operations end in fail, which aborts.
 */
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fuzzing {
namespace {

// The process's folder, made on first use.
class ProcessFolder {
public:
    ProcessFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvelle-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern holds the real path only afterwards.
        if (!::mkdtemp(pattern.data()))
            fail("cannot make a temporary folder");
        m_path = pattern;
    }
    ~ProcessFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

std::filesystem::path freshFolder() {
    static ProcessFolder folder;
    std::filesystem::path input = folder.path() / "input";
    std::error_code error;
    // A missing folder is no error here, so the first call passes too.
    std::filesystem::remove_all(input, error);
    if (error || !std::filesystem::create_directory(input, error))
        fail("cannot empty the temporary folder");
    return input;
}

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!stream)
        fail("cannot write " + path.string());
}

void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz harness: %.*s\n", int(what.size()), what.data());
    std::abort();
}

} // namespace fuzzing
