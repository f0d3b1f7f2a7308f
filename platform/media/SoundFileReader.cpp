/*
 * Wraps libsndfile for files on disk and for bytes in memory. Both ways of opening end in
 * openHandle, which refuses odd formats and fills in the rate, channels and frame count before a
 * reader is handed out. For memory, libsndfile calls back into the small functions here, which
 * work on the data and byte position kept in the handle.
 */
#include "platform/media/SoundFileReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fmt/format.h>

namespace media {

using foundation::Error;
using foundation::Result;

// Its address is given to libsndfile as user data, so it must not move while the file is open; the
// reader keeps it on the heap.
struct SoundFileReader::Handle {
    SNDFILE* file = nullptr;
    std::shared_ptr<const foundation::Data> data; // set when reading from memory
    // Byte offset of the next read from memory, kept within 0 and the data's size.
    sf_count_t position = 0;
    SF_VIRTUAL_IO io{};

    // The file is closed before the members are destroyed, so data and position are still there if
    // libsndfile calls back while closing.
    ~Handle() {
        if (file)
            sf_close(file);
    }
};

namespace {

// libsndfile's virtual I/O over a byte vector held by the handle.
sf_count_t dataLength(void* user) {
    return sf_count_t(static_cast<SoundFileReader::Handle*>(user)->data->size());
}

sf_count_t dataSeek(sf_count_t offset, int whence, void* user) {
    auto& handle = *static_cast<SoundFileReader::Handle*>(user);
    sf_count_t size = sf_count_t(handle.data->size());
    sf_count_t base = whence == SEEK_CUR ? handle.position : whence == SEEK_END ? size : 0;
    // Seeks outside the data stop at its ends instead of failing. With 100 bytes, -10 from the end
    // gives 90 and +10 gives 100.
    handle.position = std::clamp<sf_count_t>(base + offset, 0, size);
    return handle.position;
}

sf_count_t dataRead(void* destination, sf_count_t count, void* user) {
    auto& handle = *static_cast<SoundFileReader::Handle*>(user);
    // Not negative, since dataSeek and this function keep the position within the data. At the end
    // it is 0, which tells libsndfile that there is no more.
    sf_count_t available = sf_count_t(handle.data->size()) - handle.position;
    sf_count_t taken = std::clamp<sf_count_t>(count, 0, available);
    if (taken > 0)
        std::memcpy(destination, handle.data->data() + handle.position, std::size_t(taken));
    handle.position += taken;
    return taken;
}

// Fills the table's write slot; sounds are opened here for reading only.
sf_count_t dataWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t dataTell(void* user) {
    return static_cast<SoundFileReader::Handle*>(user)->position;
}

} // namespace

SoundFileReader::~SoundFileReader() = default;

Result<std::unique_ptr<SoundFileReader>> SoundFileReader::open(const std::filesystem::path& path) {
    std::unique_ptr<SoundFileReader> reader(new SoundFileReader);
    reader->m_handle = std::make_unique<Handle>();
    // Zeroed because libsndfile requires a format of 0 when opening to read.
    SF_INFO info{};
    reader->m_handle->file = sf_open(path.c_str(), SFM_READ, &info);
    // With no file to ask, a null handle gives the error of the failed open.
    if (!reader->m_handle->file)
        return Error(fmt::format("open sound {}: {}", path.string(), sf_strerror(nullptr)));
    if (auto opened = reader->openHandle(path.string()); !opened)
        return opened.error();
    return reader;
}

Result<std::unique_ptr<SoundFileReader>>
SoundFileReader::openData(std::shared_ptr<const foundation::Data> data) {
    // The callbacks dereference the data unchecked, so null has to be stopped here.
    if (!data)
        return Error("open sound data: no data");
    std::unique_ptr<SoundFileReader> reader(new SoundFileReader);
    reader->m_handle = std::make_unique<Handle>();
    Handle& handle = *reader->m_handle;
    handle.data = std::move(data);
    handle.io = SF_VIRTUAL_IO{dataLength, dataSeek, dataRead, dataWrite, dataTell};
    SF_INFO info{};
    handle.file = sf_open_virtual(&handle.io, SFM_READ, &info, &handle);
    if (!handle.file)
        return Error(fmt::format("open sound data: {}", sf_strerror(nullptr)));
    if (auto opened = reader->openHandle("sound data"); !opened)
        return opened.error();
    return reader;
}

Result<void> SoundFileReader::openHandle(const std::string& name) {
    SF_INFO info{};
    // sf_command on an open file gives the info it was opened with.
    sf_command(m_handle->file, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    // The bounds themselves are accepted. Later code divides by the rate and sizes buffers by the
    // channels, so neither may be zero. On refusal the caller drops the reader, which closes the
    // file.
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 || info.samplerate > 768000)
        return Error(fmt::format("open sound {}: unsupported format ({} channels, {} Hz)", name,
                                 info.channels, info.samplerate));
    m_sampleRate = info.samplerate;
    m_channels = info.channels;
    m_frameCount = info.frames;
    // Integer files are scaled to -1 … 1; clipping keeps float files in that range too.
    sf_command(m_handle->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    sf_command(m_handle->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return {};
}

Result<std::size_t> SoundFileReader::read(float* out, std::size_t frameCount) {
    sf_count_t read = sf_readf_float(m_handle->file, out, sf_count_t(frameCount));
    // Zero frames can mean the end or a failure, and only sf_error tells them apart. Frames that
    // did arrive are returned even if an error is set.
    if (read < 0 || (read == 0 && sf_error(m_handle->file) != SF_ERR_NO_ERROR))
        return Error(fmt::format("read sound: {}", sf_strerror(m_handle->file)));
    return std::size_t(read);
}

Result<void> SoundFileReader::rewind() {
    // sf_seek gives the new position, or -1 on failure, as for a source that can't seek.
    if (sf_seek(m_handle->file, 0, SEEK_SET) < 0)
        return Error(fmt::format("rewind sound: {}", sf_strerror(m_handle->file)));
    return {};
}

} // namespace media
