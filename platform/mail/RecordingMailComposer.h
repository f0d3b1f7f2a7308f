#pragma once

#include "platform/mail/MailComposer.h"

#include <optional>
#include <vector>

namespace mail {

// Keeps every message it is given, with the file it went to, and hands it on to the next
// composer when there is one. Without one it answers canSend and sends nowhere. Tests and tools.
class RecordingMailComposer final : public MailComposer {
public:
    struct Sent {
        MailMessage message;
        std::string file; // "" when none was written
    };

    explicit RecordingMailComposer(std::shared_ptr<MailComposer> next = nullptr) : m_next(std::move(next)) {}

    bool canSendMail() const override { return m_next ? m_next->canSendMail() : canSend; }
    foundation::Result<std::string> send(const MailMessage& message) override {
        foundation::Result<std::string> file =
            m_next ? m_next->send(message) : foundation::Result<std::string>("");
        sent.push_back({message, file ? *file : std::string()});
        return file;
    }

    bool canSend = true;
    std::vector<Sent> sent;

private:
    std::shared_ptr<MailComposer> m_next;
};

} // namespace mail
