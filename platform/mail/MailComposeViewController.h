#pragma once

#include "platform/mail/MailComposeViewControllerDelegate.h"
#include "platform/mail/MailComposer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace mail {

// A mail composer presented like a modal screen. It shows nothing of its own: when it
// appears it hands its message to the composer (the desktop's mail program, a message file, ...)
// and, on the next turn of the main loop, tells its delegate it has finished (Sent, or Failed
// with the Error), which dismisses it. Main thread only.
class MailComposeViewController : public ui::ViewController {
public:
    static constexpr const char* screenName = "MFMailComposeViewController";

    // Whether the process's composer can send mail at all.
    static bool canSendMail();

    // composer: where the message goes (none: MailComposer::shared()).
    explicit MailComposeViewController(std::shared_ptr<MailComposer> composer = nullptr);

    void setSubject(std::string subject) { m_message.subject = std::move(subject); }
    // The body, as plain text.
    void setMessageBody(std::string body) { m_message.body = std::move(body); }
    void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    const MailMessage& message() const { return m_message; }
    // The file the message was written to, "" when none (or before it was handed off).
    const std::string& file() const { return m_file; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<MailComposer> m_composer;
    MailMessage m_message;
    std::weak_ptr<MailComposeViewControllerDelegate> m_delegate;
    std::string m_file;
    bool m_handedOff = false;
};

} // namespace mail
