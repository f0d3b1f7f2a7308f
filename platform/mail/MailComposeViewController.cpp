/*
 * Hands a prepared message to a mail composer when the controller is about to appear, then reports
 * the result to its delegate through the main run loop. The view is an empty, hidden one, since
 * the composer does the work without any input here.
 */
#include "platform/mail/MailComposeViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace mail {

bool MailComposeViewController::canSendMail() {
    return MailComposer::shared()->canSendMail();
}

MailComposeViewController::MailComposeViewController(std::shared_ptr<MailComposer> composer)
    : ui::ViewController(screenName), m_composer(std::move(composer)) {}

void MailComposeViewController::addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType,
                                                  std::string fileName) {
    m_message.attachments.push_back({std::move(fileName), std::move(mimeType), std::move(data)});
}

void MailComposeViewController::loadView() {
    auto view = std::make_shared<ui::View>(ui::Rect{});
    view->setHidden(true);
    setView(std::move(view));
}

void MailComposeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Appearing again must not send the message twice. The flag is set before sending, so a failed
    // attempt is not repeated either.
    if (m_handedOff)
        return;
    m_handedOff = true;
    auto composer = m_composer ? m_composer : MailComposer::shared();
    auto file = composer->send(m_message);
    std::optional<foundation::Error> error;
    if (file)
        m_file = *file;
    else
        error = file.error();
    // Told after the presentation has settled, so that the delegate may dismiss at once.
    auto self = std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    // The captured self keeps the controller alive until the task runs; the delegate is held
    // weakly and may be gone by then.
    foundation::RunLoop::main().post([self, error] {
        if (auto delegate = self->m_delegate.lock())
            delegate->mailComposeControllerDidFinish(
                *self, error ? MailComposeResult::Failed : MailComposeResult::Sent, error);
    });
}

} // namespace mail
