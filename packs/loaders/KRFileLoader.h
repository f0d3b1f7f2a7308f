#pragma once

#include "platform/foundation/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/HttpTask.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace packs {

class KRFileLoaderDelegate;
class ScratchFileWriter;

// Streams a URL's body into a scratch file in the temporary folder, and resumes an
// interrupted transfer from the bytes the scratch file already has. Its transfer's
// callbacks arrive on the main run loop; main thread only. Subclasses act on the outcome
// through the process hooks. Made through std::make_shared (the callbacks hold it weakly).
class KRFileLoader : public std::enable_shared_from_this<KRFileLoader> {
public:
    // Seconds a request may go without progress before it fails.
    static constexpr double defaultTimeout = 10;

    explicit KRFileLoader(const std::string& url, KRFileLoaderDelegate* delegate = nullptr);
    virtual ~KRFileLoader();
    KRFileLoader(const KRFileLoader&) = delete;
    KRFileLoader& operator=(const KRFileLoader&) = delete;

    // Starts a transfer with the request unless one is running.
    virtual void start();
    // Closes the scratch file and stops the transfer.
    virtual void cancel();
    // Stops the transfer and starts a new one asking for the body from offset on.
    void reloadFromByte(std::uint64_t offset);
    // Stops the transfer and starts a new one for the whole body.
    void reload();

    // The share of the whole file in the scratch file, across resumes.
    double currentProgress() const;

    net::HttpRequest& request() { return m_request; }
    KRFileLoaderDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRFileLoaderDelegate* delegate) { m_delegate = delegate; }
    bool isLoading() const { return m_connection.isRunning(); }
    const std::filesystem::path& filePath() const { return m_filePath; }
    // The scratch file's length (0 before it was made).
    std::uint64_t scratchLength() const { return m_position; }

protected:
    // Hooks, empty here: a complete body is in the scratch file; a response arrived; bytes
    // were stored; the transfer failed.
    virtual void processReceivedData() {}
    virtual void processDidReceiveResponse(const net::HttpResponse& /*response*/) {}
    virtual void processDidReceiveData() {}
    virtual void processDidFailWithError(const std::optional<foundation::Error>& /*error*/) {}

    // Forgets the scratch file (after it was moved away).
    void forgetScratchFile();

private:
    // The transfer itself, which start() begins and a reload begins again: a subclass's
    // start() may hold back or clear files, which a resume must not wait for or lose.
    void beginTransfer();
    void receiveResponse(const net::HttpResponse& head);
    void receiveData(std::string piece);
    void finish(foundation::Result<net::HttpResponse> result);
    void fail(std::optional<foundation::Error> error);
    bool openScratchFile(bool truncate);
    // Closes the scratch file once every byte received is in it; false when a write failed.
    bool closeFile();

    net::HttpRequest m_request;
    net::HttpTask m_connection;
    std::unique_ptr<ScratchFileWriter> m_file; // made with the first scratch file
    std::filesystem::path m_filePath;
    std::uint64_t m_position = 0; // the scratch file's length
    double m_downloadedBytes = 0; // by the current transfer
    double m_bytesCount = -1;     // the current response's announced length
    bool m_responseAccepted = false;
    KRFileLoaderDelegate* m_delegate;
};

} // namespace packs
