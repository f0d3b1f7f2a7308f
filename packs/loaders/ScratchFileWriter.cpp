/*
 * Runs the opening, writing and closing of one file as tasks on a single thread, so they take
 * effect in the order given; opening and closing wait for their task, appending does not.
 */
#include "packs/loaders/ScratchFileWriter.h"

#include "platform/foundation/Thread.h"

#include <string>

namespace packs {

ScratchFileWriter::ScratchFileWriter() : m_thread(std::make_unique<foundation::Thread>("scratch-file")) {}

ScratchFileWriter::~ScratchFileWriter() {
    close();
}

bool ScratchFileWriter::open(const std::filesystem::path& path, bool truncate) {
    close();
    bool opened = false;
    m_thread->loop().performAndWait([&] {
        m_file.open(path, std::ios::binary | (truncate ? std::ios::trunc : std::ios::app));
        opened = bool(m_file);
    });
    // Cleared only after close() has waited out the old file's writes, which could set it.
    m_failed = false;
    m_open = opened;
    return opened;
}

void ScratchFileWriter::append(std::string bytes) {
    if (!m_open)
        return;
    m_thread->loop().post([this, bytes = std::move(bytes)] {
        // After one failed write the later pieces are dropped, so nothing is stored behind a gap.
        if (m_failed)
            return;
        m_file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_file.flush();
        if (!m_file)
            m_failed = true;
    });
}

bool ScratchFileWriter::close() {
    if (!m_open)
        return !m_failed;
    m_open = false;
    m_thread->loop().performAndWait([this] {
        m_file.close();
        m_file.clear();
    });
    return !m_failed;
}

} // namespace packs
