#pragma once

#include "platform/mail/MailComposer.h"

#include <filesystem>

namespace mail {

// Writes each message as an Internet message file ("mail.eml", "mail-2.eml", ... never over an
// existing file), readable by the user alone, into a folder; the path is logged. The user
// opens it in a mail program to send it.
class EmlMailComposer final : public MailComposer {
public:
    // The folder is made when missing.
    explicit EmlMailComposer(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    bool canSendMail() const override { return true; }
    foundation::Result<std::string> send(const MailMessage& message) override;

    // The user's documents folder: $ORVELLE_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR of the
    // user's folders, else ~/Documents.
    static std::filesystem::path documentsFolder();
    // The message as an RFC 5322 text with MIME parts and CRLF line ends: the header (the
    // subject encoded when it is not plain ASCII, marked unsent), a text/plain UTF-8 body and
    // each attachment in base64 under its name.
    static std::string format(const MailMessage& message);

private:
    std::filesystem::path m_folder;
};

} // namespace mail
