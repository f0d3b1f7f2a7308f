/*
 * Posts a picture file to the sharing server and turns the XML answer into links. upload checks
 * the file and the server, reads the picture, lets form build the multipart body with its checksum
 * field, sends it and passes the reply's body to SharingReply. Each step that fails returns empty
 * links at once, so a caller sees a failure only as missing links and finds the reason, if one was
 * logged, in the log.
 */
#include "history/sharing/SharingUpload.h"

#include "history/sharing/SharingReply.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"

#include <system_error>

namespace orvelle {
namespace {

// The share picture is a JPEG of the chart; anything much larger is not one.
constexpr std::size_t maxPictureSize = 64 * 1024 * 1024;

} // namespace

SharingUpload::SharingUpload(std::string server, std::string salt)
    : m_server(std::move(server)), m_salt(std::move(salt)) {
    // path begins with "/", so trailing slashes are dropped here to keep the joined address from
    // holding two in a row. A server of slashes alone becomes empty and counts as not set.
    while (!m_server.empty() && m_server.back() == '/')
        m_server.pop_back();
}

std::string SharingUpload::checksum(const std::string& fileName) const {
    // The server asks for this field, but it is a fixed value for each file name and proves
    // nothing about the sender or the picture: it authenticates nothing.
    return foundation::Digest::md5HexLower(fileName + m_salt);
}

net::MultipartForm SharingUpload::form(const std::string& fileName, std::string picture) const {
    net::MultipartForm form;
    form.addField("crc", checksum(fileName));
    form.addField("app", productName);
    form.addFile("upload", fileName, "image/jpeg", std::move(picture));
    return form;
}

SharingLinks SharingUpload::upload(const std::string& fileName, const std::filesystem::path& folder) const {
    std::filesystem::path file = folder / fileName;
    std::error_code error;
    // The overload with an error code does not throw; a file that cannot be examined is treated
    // like a missing one, without a log line.
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    if (m_server.empty()) {
        foundation::log("sharing upload: no sharing server is set (SharingServerURL)");
        return {};
    }
    auto picture = foundation::File::read(file, maxPictureSize);
    if (!picture) {
        foundation::logf("sharing upload: {}", picture.error().message());
        return {};
    }
    net::HttpRequest request;
    request.url = m_server + path;
    request.timeout = timeout;
    request.useCookies = false;
    request.maxBodyLength = maxReplySize;
    // The bytes are copied into a string that form takes by value and moves on, so the picture is
    // in memory twice for a while.
    form(fileName, std::string(picture->begin(), picture->end())).applyTo(request);
    auto reply = net::HttpClient::send(request);
    foundation::logf("filePath: {}", file.string());
    if (!reply) {
        foundation::logf("sharing upload: {}", reply.error().message());
        return {};
    }
    if (reply->statusCode < 200 || reply->statusCode > 299) {
        foundation::logf("sharing upload: the server answered {}", reply->statusCode);
        return {};
    }
    auto links = SharingReply::parse(reply->body);
    if (!links) {
        foundation::logf("error parsing XML: {}", links.error().message());
        return {};
    }
    return *links;
}

} // namespace orvelle
