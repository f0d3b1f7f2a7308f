#pragma once

#include "platform/foundation/Result.h"
#include "platform/net/HttpTask.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace net {
struct HttpResponse;
}

namespace ui {
class Image;
}

namespace ui::web {

// The pictures of the page a web view shows, by resolved address. A "file:" picture is read
// when first asked for, and only from inside the page's base folder. An http or https picture
// is fetched through net::HttpClient on the network thread (at most maximumRemotePictures a
// page, a body of at most maximumRemoteBytes, failing after remoteTimeout seconds without
// progress) and decoded when it arrives on the main run loop, which then calls onArrival so
// that the page is laid out and drawn again. A picture still on its way, one that failed (no
// reply, a status other than 2xx, too large, not a picture) and any other address are
// nothing: no size, nothing drawn. Failures are logged without the address. Main thread.
class WebPictures {
public:
    static constexpr std::size_t maximumRemotePictures = 64;
    static constexpr std::uint64_t maximumRemoteBytes = 8 << 20;
    static constexpr int maximumRemotePixels = 4096;
    static constexpr double remoteTimeout = 10;

    explicit WebPictures(std::function<void()> onArrival);
    // Cancels the fetches still running: nothing arrives after that.
    ~WebPictures();
    WebPictures(const WebPictures&) = delete;
    WebPictures& operator=(const WebPictures&) = delete;

    // The picture at address (absolute, as the page resolved it), for a page whose files live
    // in baseFolder (empty: none); nullptr while it is fetched or when it cannot be had.
    std::shared_ptr<Image> picture(const std::string& address, const std::filesystem::path& baseFolder);
    // Forgets every picture and cancels the fetches (a new page is shown).
    void clear();
    // How many remote pictures are still on their way.
    std::size_t fetching() const { return m_fetches.size(); }

private:
    std::shared_ptr<Image> localPicture(const std::string& address, const std::filesystem::path& baseFolder);
    void fetch(const std::string& address);
    void arrived(const std::string& address, const foundation::Result<net::HttpResponse>& result);

    std::function<void()> m_onArrival;
    std::map<std::string, std::shared_ptr<Image>> m_pictures;
    std::map<std::string, net::HttpTask> m_fetches;
    std::size_t m_remoteAsked = 0;
    bool m_toldOfTooMany = false;
};

} // namespace ui::web
