#pragma once

#include "platform/mail/MailComposer.h"

#include <filesystem>

namespace mail {

// Opens the message in the desktop's mail program: "xdg-email --utf8 --subject ... --body ...
// --attach FILE ...", run from an argument vector (never through a shell) and waited for. The
// attachments are written first into a new private folder of the runtime folder
// ($XDG_RUNTIME_DIR, else the temporary folder), readable by the user alone, under their
// names. When xdg-email cannot start or fails, the message is written as a message file into
// the fallback folder instead. Some mail programs keep xdg-email running for as long as they
// are open: after waitAtMost seconds it is left running and the message counts as handed off,
// so the screen is never held longer.
class XdgEmailComposer final : public MailComposer {
public:
    static constexpr double defaultWait = 5;

    explicit XdgEmailComposer(std::filesystem::path fallbackFolder, double waitAtMost = defaultWait)
        : m_fallbackFolder(std::move(fallbackFolder)), m_waitAtMost(waitAtMost) {}

    bool canSendMail() const override { return true; }
    foundation::Result<std::string> send(const MailMessage& message) override;

    // Whether xdg-email is installed and `xdg-mime query default x-scheme-handler/mailto` names
    // a program.
    static bool isUsable();

private:
    std::filesystem::path m_fallbackFolder;
    double m_waitAtMost;
};

} // namespace mail
