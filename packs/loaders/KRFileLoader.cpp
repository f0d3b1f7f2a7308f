/*
 * Downloads one URL over HTTP into a scratch file in the temporary folder, and can continue that
 * file from a byte offset. beginTransfer wires the connection to receiveResponse, which decides
 * between appending and starting over, then receiveData, which appends each piece, and finish,
 * which closes the file and compares the byte counts. m_position is the size of the whole scratch
 * file, while m_downloadedBytes counts the current transfer alone. Errors on the way go through
 * fail, which closes the file and cancels the connection before reporting.
 */
#include "packs/loaders/KRFileLoader.h"

#include "packs/loaders/ScratchFileWriter.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Uuid.h"
#include "platform/net/HttpClient.h"

#include <charconv>
#include <fmt/format.h>

namespace packs {

namespace {

// The first byte a "Content-Range: bytes FIRST-LAST/TOTAL" header names, if it is one.
std::optional<std::uint64_t> rangeFirstByte(const net::HttpResponse& response) {
    auto header = response.header("Content-Range");
    constexpr std::string_view unit = "bytes ";
    if (!header || !header->starts_with(unit))
        return std::nullopt;
    std::uint64_t first = 0;
    const char* begin = header->data() + unit.size();
    const char* end = header->data() + header->size();
    auto [rest, error] = std::from_chars(begin, end, first);
    if (error != std::errc() || rest == begin || rest == end || *rest != '-')
        return std::nullopt;
    return first;
}

} // namespace

KRFileLoader::KRFileLoader(const std::string& url, KRFileLoaderDelegate* delegate)
    : m_request(net::HttpRequest::get(url)), m_delegate(delegate) {
    m_request.timeout = defaultTimeout;
    // Offsets and lengths count the file as stored.
    m_request.acceptCompressed = false;
}

KRFileLoader::~KRFileLoader() = default;

void KRFileLoader::start() {
    beginTransfer();
}

void KRFileLoader::beginTransfer() {
    // A running transfer is left alone, which is why reload and reloadFromByte cancel first.
    if (m_connection.isRunning())
        return;
    m_responseAccepted = false;
    // The loader must already be owned by a shared_ptr, or the callbacks find nothing to lock.
    // Being weak, they do not keep it alive.
    std::weak_ptr<KRFileLoader> weak = weak_from_this();
    net::HttpClient::Callbacks callbacks;
    callbacks.onResponse = [weak](const net::HttpResponse& head) {
        if (auto self = weak.lock())
            self->receiveResponse(head);
    };
    callbacks.onData = [weak](std::string piece) {
        if (auto self = weak.lock())
            self->receiveData(std::move(piece));
    };
    callbacks.onComplete = [weak](foundation::Result<net::HttpResponse> result) {
        if (auto self = weak.lock())
            self->finish(std::move(result));
    };
    m_connection = net::HttpClient::start(m_request, std::move(callbacks));
}

void KRFileLoader::cancel() {
    closeFile();
    m_connection.cancel();
}

// The scratch file is kept and a partial answer is appended at its end, so the offset has to equal
// the file's size.
void KRFileLoader::reloadFromByte(std::uint64_t offset) {
    m_connection.cancel();
    m_downloadedBytes = 0;
    m_request.rangeStart = offset;
    beginTransfer();
}

void KRFileLoader::reload() {
    m_connection.cancel();
    m_request.rangeStart.reset();
    beginTransfer();
}

double KRFileLoader::currentProgress() const {
    if (m_bytesCount < 0)
        return 0;
    double position = static_cast<double>(m_position);
    // Takes this transfer's bytes off the position to get the resumed part, then adds the
    // announced length. With 400 bytes kept, 600 announced and 150 received, the position is 550
    // and the whole 550 - 150 + 600 = 1000, so the progress is 0.55.
    double whole = position - m_downloadedBytes + m_bytesCount;
    return whole > 0 ? position / whole : 0;
}

// The file itself stays on disk; with the path empty, the next transfer makes a new random name.
void KRFileLoader::forgetScratchFile() {
    closeFile();
    m_filePath.clear();
    m_position = 0;
}

void KRFileLoader::receiveResponse(const net::HttpResponse& head) {
    // A resumed transfer goes on only where it was asked to; a whole body starts again.
    std::uint64_t offset = m_request.rangeStart.value_or(0);
    bool truncate = false;
    if (head.statusCode == 206) {
        // Asked for byte 400, a part starting at 400 is appended and one starting at 500 is
        // refused, since it would leave a gap in the file.
        if (offset == 0 || rangeFirstByte(head) != offset) {
            fail(foundation::Error(
                fmt::format("GET {}: the server sent a part other than the one asked for", m_request.url)));
            return;
        }
    } else if (head.statusCode >= 200 && head.statusCode < 300) {
        truncate = true;
    } else {
        fail(foundation::Error(fmt::format("GET {}: HTTP status {}", m_request.url, head.statusCode)));
        return;
    }
    if (!openScratchFile(truncate)) {
        fail(std::nullopt);
        return;
    }
    // Set only once the file is open, because receiveData uses m_file without checking it.
    m_responseAccepted = true;
    m_downloadedBytes = 0;
    m_bytesCount = head.expectedLength < 0 ? -1 : static_cast<double>(head.expectedLength);
    processDidReceiveResponse(head);
}

void KRFileLoader::receiveData(std::string piece) {
    if (!m_responseAccepted)
        return;
    // Read before the piece is moved away, as its size cannot be relied on afterwards.
    const std::size_t length = piece.size();
    m_downloadedBytes += static_cast<double>(length);
    m_file->append(std::move(piece));
    if (m_file->failed()) {
        foundation::logf("KRFileLoader error: {}: {}", "write", "could not write " + m_filePath.string());
        fail(std::nullopt);
        return;
    }
    m_position += length;
    processDidReceiveData();
}

void KRFileLoader::finish(foundation::Result<net::HttpResponse> result) {
    if (!result) {
        fail(result.error());
        return;
    }
    // The last bytes may still be on their way to the file.
    bool written = closeFile();
    // Comes after closeFile because cancel closes the file too but drops the result.
    cancel();
    if (!written)
        foundation::logf("KRFileLoader error: {}: {}", "write", "could not write " + m_filePath.string());
    // Only the exact announced length counts as complete; an unknown length, held as -1, never
    // matches and ends as a failure.
    if (written && m_bytesCount == m_downloadedBytes)
        processReceivedData();
    else
        processDidFailWithError(std::nullopt);
}

void KRFileLoader::fail(std::optional<foundation::Error> error) {
    cancel();
    processDidFailWithError(error);
}

bool KRFileLoader::openScratchFile(bool truncate) {
    // A writer still open is reused when appending; truncating always reopens the file.
    if (m_file && m_file->isOpen() && !truncate)
        return true;
    closeFile();
    if (m_filePath.empty())
        m_filePath = foundation::Sandbox::tmpPath() / (foundation::Uuid::random().string() + ".tmp");
    std::error_code ignored;
    m_position = truncate ? 0 : std::filesystem::file_size(m_filePath, ignored);
    // A file that does not exist yet makes file_size report an error and return the largest value,
    // so the position is put back to 0.
    if (ignored)
        m_position = 0;
    if (!m_file)
        m_file = std::make_unique<ScratchFileWriter>();
    if (!m_file->open(m_filePath, truncate)) {
        foundation::logf("KRFileLoader error: {}: {}", "open", "could not open " + m_filePath.string());
        return false;
    }
    return true;
}

bool KRFileLoader::closeFile() {
    // Without a writer there is nothing left to write, which counts as success.
    return !m_file || m_file->close();
}

} // namespace packs
