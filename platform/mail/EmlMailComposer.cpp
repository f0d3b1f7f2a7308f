/*
 * Turns a message into MIME text and stores it as a new file in the composer's folder. format()
 * builds the whole text in memory, with helpers that keep header values to printable ASCII and
 * wrap the base64 data. send() then claims an unused file name, writes and syncs the text, and
 * returns the path. A file that could not be written completely is removed again.
 */
#include "platform/mail/EmlMailComposer.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace mail {
namespace {

constexpr const char* crlf = "\r\n";
// Every part is base64, whose alphabet never holds "=_", so the boundary cannot occur in one.
constexpr const char* boundary = "=_orvelle_mail_part";
// Upper limit on the names send() tries in one folder.
constexpr int mostFiles = 10000;

// Line breaks and other control characters fail the test as well as non-ASCII bytes, so text that
// passes cannot begin a new header line.
bool isPlainHeaderText(std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e)
            return false;
    }
    return text.size() <= 900;
}

// The subject as encoded words of at most 45 bytes each (never splitting a UTF-8 sequence),
// folded onto lines of their own.
std::string encodedSubject(std::string_view subject) {
    if (isPlainHeaderText(subject))
        return std::string(subject);
    std::string encoded;
    while (!subject.empty()) {
        std::size_t length = std::min<std::size_t>(45, subject.size());
        // Steps back while the first byte left out is a UTF-8 continuation byte. If a three-byte
        // character starts at offset 44, the cut moves from 45 to 44 and the character opens the
        // next word. Stopping at 1 keeps the outer loop advancing on malformed input.
        while (length < subject.size() && length > 1 &&
               (static_cast<unsigned char>(subject[length]) & 0xc0) == 0x80)
            --length;
        // The space after the line break marks a continued header line; decoders drop it between
        // two encoded words.
        if (!encoded.empty())
            encoded += std::string(crlf) + " ";
        encoded += "=?UTF-8?B?" + foundation::Digest::base64Encode(subject.substr(0, length)) + "?=";
        subject.remove_prefix(length);
    }
    return encoded;
}

// Base64 in lines of 76 characters.
std::string base64Lines(std::span<const std::uint8_t> bytes) {
    std::string encoded = foundation::Digest::base64Encode(bytes);
    std::string lines;
    // 60 bytes encode to 80 characters, giving one line of 76 and one of 4. Empty input gives no
    // line at all.
    for (std::size_t at = 0; at < encoded.size(); at += 76)
        lines += encoded.substr(at, 76) + crlf;
    return lines;
}

// A name as a quoted header parameter: printable ASCII only, without quotes or backslashes.
std::string quotedName(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        // Replacement is per byte, so a two-byte UTF-8 letter becomes two underscores.
        quoted += byte < 0x20 || byte > 0x7e || c == '"' || c == '\\' ? '_' : c;
    }
    return quoted + "\"";
}

// A type with parameters, such as "text/plain; charset=utf-8", contains a semicolon and so falls
// back to the generic type.
std::string contentType(std::string_view type) {
    bool plain =
        !type.empty() && type.find_first_of("\r\n;\" ") == std::string_view::npos && isPlainHeaderText(type);
    return plain ? std::string(type) : "application/octet-stream";
}

} // namespace

std::filesystem::path EmlMailComposer::documentsFolder() {
    return foundation::userFolder("ORVELLE_DOCUMENTS_DIR", "XDG_DOCUMENTS_DIR", "Documents");
}

std::string EmlMailComposer::format(const MailMessage& message) {
    std::string text;
    text += "MIME-Version: 1.0" + std::string(crlf);
    text += "Subject: " + encodedSubject(message.subject) + crlf;
    text += "X-Unsent: 1" + std::string(crlf);
    text += "Content-Type: multipart/mixed; boundary=\"" + std::string(boundary) + "\"" + crlf;
    text += crlf;
    text += "--" + std::string(boundary) + crlf;
    text += "Content-Type: text/plain; charset=UTF-8" + std::string(crlf);
    text += "Content-Transfer-Encoding: base64" + std::string(crlf);
    text += crlf;
    // Each base64 line ends in CRLF, and an empty body leaves the blank line before it, so the
    // next boundary starts on a line of its own either way.
    text += base64Lines(foundation::Digest::asBytes(message.body));
    for (const MailAttachment& attachment : message.attachments) {
        text += "--" + std::string(boundary) + crlf;
        text +=
            "Content-Type: " + contentType(attachment.type) + "; name=" + quotedName(attachment.name) + crlf;
        text += "Content-Disposition: attachment; filename=" + quotedName(attachment.name) + crlf;
        text += "Content-Transfer-Encoding: base64" + std::string(crlf);
        text += crlf;
        text += base64Lines(attachment.bytes);
    }
    // The trailing "--" marks the end of the last part.
    text += "--" + std::string(boundary) + "--" + crlf;
    return text;
}

foundation::Result<std::string> EmlMailComposer::send(const MailMessage& message) {
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return foundation::Error("mail: make " + m_folder.string() + ": " + error.message());
    std::string text = format(message);
    for (int number = 1; number <= mostFiles; ++number) {
        std::filesystem::path file =
            m_folder / (number == 1 ? "mail.eml" : "mail-" + std::to_string(number) + ".eml");
        // O_EXCL makes the check for an existing file and its creation one step, so two programs
        // cannot both take the same name.
        int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only a taken name leads to the next number; another error, such as a missing permission,
        // ends the search at once.
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return foundation::Error::fromErrno("mail: create " + file.string(), errno);
        bool written = foundation::File::writeAll(descriptor, foundation::Digest::asBytes(text)) &&
                       ::fsync(descriptor) == 0;
        // Saved here because close() and unlink() may change errno before the error is built.
        int writeError = errno;
        ::close(descriptor);
        if (!written) {
            ::unlink(file.c_str());
            return foundation::Error::fromErrno("mail: write " + file.string(), writeError);
        }
        foundation::logf("mail: message written to {}", file.string());
        return file.string();
    }
    return foundation::Error("mail: " + m_folder.string() + " holds too many messages");
}

} // namespace mail
