#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mail {

// A file that goes with a message: the name the recipient sees, its type ("image/jpeg") and
// its bytes.
struct MailAttachment {
    std::string name;
    std::string type;
    std::vector<std::uint8_t> bytes;
};

// A message for the user to send from the mail program: no recipient is set, the body is plain
// UTF-8 text.
struct MailMessage {
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments;
};

} // namespace mail
