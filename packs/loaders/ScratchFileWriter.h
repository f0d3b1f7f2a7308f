#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace foundation {
class Thread;
}

namespace packs {

// Writes a download's bytes into its scratch file on a thread of its own, in the order they
// were given, so that the main thread only hands them over: a large download from a fast
// server would otherwise spend the main thread's time in the file system. Main thread only.
class ScratchFileWriter {
public:
    ScratchFileWriter();
    ~ScratchFileWriter();
    ScratchFileWriter(const ScratchFileWriter&) = delete;
    ScratchFileWriter& operator=(const ScratchFileWriter&) = delete;

    // Opens path, emptied or to append to, once what was given before is written; false when
    // it cannot be opened.
    bool open(const std::filesystem::path& path, bool truncate);
    bool isOpen() const { return m_open; }
    // Queues bytes for the end of the open file; they move to the writing thread as they are.
    void append(std::string bytes);
    // Whether a write has failed since the file was opened (it may still be under way).
    bool failed() const { return m_failed; }
    // Waits until every byte given is in the file and closes it; false when a write failed.
    bool close();

private:
    std::ofstream m_file; // on the thread only
    std::atomic<bool> m_failed = false;
    bool m_open = false;
    std::unique_ptr<foundation::Thread> m_thread; // ends first
};

} // namespace packs
