#pragma once

#include "platform/foundation/Result.h"
#include "platform/mail/MailMessage.h"

#include <memory>
#include <string>
#include <string_view>

namespace mail {

// Where a composed message goes: the desktop's mail program, a message file the user opens
// in one, or nowhere. One is chosen by name at start-up and shared by the process. Main
// thread only.
class MailComposer {
public:
    virtual ~MailComposer() = default;

    // Whether messages can be handed off at all.
    virtual bool canSendMail() const = 0;
    // Hands the message off and answers the file it was written to ("" when it went straight
    // to a program), or the Error that kept it from going anywhere.
    virtual foundation::Result<std::string> send(const MailMessage& message) = 0;

    // By name: "xdg-email" (the desktop's mail program through xdg-email, a message file when
    // that fails), "eml:DIR" (a message file in the folder DIR), "none" (no mail), "" (the
    // default below). An unknown name is an Error.
    static foundation::Result<std::shared_ptr<MailComposer>> named(std::string_view name);
    // xdg-email when it is installed and the desktop names a program for mailto: addresses;
    // else message files in the user's documents folder.
    static std::shared_ptr<MailComposer> makeDefault();
    // The process's composer: the one set, else the default (made on first use).
    static std::shared_ptr<MailComposer> shared();
    static void setShared(std::shared_ptr<MailComposer> composer);
};

// A system without mail.
class NoMailComposer final : public MailComposer {
public:
    bool canSendMail() const override { return false; }
    foundation::Result<std::string> send(const MailMessage&) override {
        return foundation::Error("mail: this system cannot send mail");
    }
};

} // namespace mail
