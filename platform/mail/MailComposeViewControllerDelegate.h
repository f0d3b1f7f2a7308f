#pragma once

#include "platform/foundation/Error.h"

#include <optional>

namespace mail {

class MailComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// Told when a mail composer is done with its message; the one who presented it dismisses it.
// Main thread only.
class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinish(MailComposeViewController& controller,
                                                MailComposeResult result,
                                                const std::optional<foundation::Error>& error) = 0;
};

} // namespace mail
