/*
 * Keeps the answer for each picture address in m_pictures, where a null pointer stands for one
 * that cannot be had. picture() looks there first, then among the running fetches, and only then
 * reads a local file at once or starts a remote fetch. arrived() moves a finished fetch into
 * m_pictures and calls m_onArrival if it brought a picture. An address is therefore tried once
 * until clear() empties both maps.
 */
#include "platform/ui/web/WebPictures.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UrlSyntax.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/web/WebAddress.h"

#include <vector>

namespace ui::web {
namespace {

constexpr std::size_t maximumLocalBytes = 32 << 20;

bool isRemote(const std::string& address) {
    auto scheme = foundation::urlScheme(address);
    return scheme && (*scheme == "http" || *scheme == "https");
}

} // namespace

WebPictures::WebPictures(std::function<void()> onArrival) : m_onArrival(std::move(onArrival)) {}

WebPictures::~WebPictures() = default;

void WebPictures::clear() {
    m_fetches.clear(); // cancels them
    m_pictures.clear();
    // This counts the fetches started, not those still running, so a failed one uses up a place
    // until the next page.
    m_remoteAsked = 0;
    m_toldOfTooMany = false;
}

std::shared_ptr<Image> WebPictures::picture(const std::string& address,
                                            const std::filesystem::path& baseFolder) {
    if (auto found = m_pictures.find(address); found != m_pictures.end())
        return found->second;
    if (m_fetches.contains(address))
        return nullptr;
    if (isRemote(address)) {
        fetch(address);
        return nullptr;
    }
    auto picture = localPicture(address, baseFolder);
    // A failure is stored as well, so a missing file is not read and logged again whenever the
    // page asks for it.
    m_pictures.emplace(address, picture);
    return picture;
}

std::shared_ptr<Image> WebPictures::localPicture(const std::string& address,
                                                 const std::filesystem::path& baseFolder) {
    auto file = fileInside(address, baseFolder);
    if (!file)
        return nullptr;
    auto bytes = foundation::File::read(*file, maximumLocalBytes);
    // "name@2x.png" holds two pixels a point, as bundle pictures do.
    double scale = file->stem().string().ends_with("@2x") ? 2 : 1;
    // A failed read is passed on as an error of the decoder's result type, so the one test below
    // covers both reading and decoding.
    auto decoded =
        bytes ? Image::fromData(*bytes, scale) : foundation::Result<std::shared_ptr<Image>>(bytes.error());
    if (!decoded) {
        foundation::logf("web view: picture {} not shown: {}", file->filename().string(),
                         decoded.error().message());
        return nullptr;
    }
    return *decoded;
}

void WebPictures::fetch(const std::string& address) {
    // Once 64 fetches were started, a further address is stored as null without a request, and
    // picture() answers it from the map from then on. The log line appears once a page.
    if (m_remoteAsked == maximumRemotePictures) {
        if (m_pictures.emplace(address, nullptr).second && !m_toldOfTooMany)
            foundation::logf(
                "web view: the page asks for more than {} remote pictures; the rest are not fetched",
                maximumRemotePictures);
        m_toldOfTooMany = true;
        return;
    }
    ++m_remoteAsked;
    net::HttpRequest request = net::HttpRequest::get(address);
    request.timeout = remoteTimeout;
    request.maxBodyLength = maximumRemoteBytes;
    request.setHeader("Accept", "image/png, image/jpeg");
    net::HttpClient::Callbacks callbacks;
    callbacks.onComplete = [this, address](foundation::Result<net::HttpResponse> result) {
        arrived(address, result);
    };
    m_fetches.emplace(address, net::HttpClient::start(std::move(request), std::move(callbacks)));
}

void WebPictures::arrived(const std::string& address, const foundation::Result<net::HttpResponse>& result) {
    m_fetches.erase(address);
    std::shared_ptr<Image> picture;
    // The error of a failed request names the address, which may carry what the page put in it.
    if (!result) {
        foundation::logf("web view: a remote picture was not fetched (no reply or too large)");
    } else if (result->statusCode < 200 || result->statusCode > 299) {
        foundation::logf("web view: a remote picture was not fetched (status {})", result->statusCode);
    } else {
        std::vector<std::uint8_t> bytes(result->body.begin(), result->body.end());
        // The scale is 1 whatever the name; the "@2x" rule applies to local files alone.
        auto decoded = Image::fromData(bytes, 1, maximumRemotePixels);
        if (decoded)
            picture = *decoded;
        else
            foundation::logf("web view: a remote picture was not shown: {}", decoded.error().message());
    }
    m_pictures.emplace(address, picture);
    // Only a decoded picture changes the layout; a failed one has no size, just as when the page
    // was laid out without it.
    if (picture && m_onArrival)
        m_onArrival();
}

} // namespace ui::web
