#pragma once

#include "history/sharing/SharingLinks.h"

#include "platform/net/MultipartForm.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace orvelle {

// Uploads a night's share picture to the sharing server, which answers with the links that
// show it. The request is a multipart POST to "<server>/index.php" with the fields "crc",
// "app" and the file as "upload", sent synchronously: the calling thread waits for the reply,
// at most the request's time-out without a byte moving. Failures are logged and give no link.
class SharingUpload {
public:
    static constexpr const char* productName = "Orvelle";
    static constexpr const char* path = "/index.php";
    // A longer reply is not read: a link is a few hundred bytes.
    static constexpr std::size_t maxReplySize = 64 * 1024;
    static constexpr double timeout = 60;

    // server: scheme, host and port ("https://share.example"), "" when there is none; salt:
    // the build's sharing salt.
    SharingUpload(std::string server, std::string salt);

    // The "crc" field for fileName: the lower-case hex MD5 of fileName followed by the salt.
    std::string checksum(const std::string& fileName) const;
    // The form sent for the picture: "crc", "app", then "upload" with its name and bytes.
    net::MultipartForm form(const std::string& fileName, std::string picture) const;

    // Sends folder/fileName as "image/jpeg" and reads the links from the reply. No link at all
    // when the file is missing or there is no server (nothing is sent then), when no reply
    // came, when its status is not 2xx, when it is larger than maxReplySize or when it does
    // not parse.
    SharingLinks upload(const std::string& fileName, const std::filesystem::path& folder) const;

private:
    std::string m_server;
    std::string m_salt;
};

} // namespace orvelle
