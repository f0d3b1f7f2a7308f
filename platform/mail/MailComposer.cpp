/*
 * Chooses the composer that messages go through and holds the one the process shares. A start-up
 * name or the check in makeDefault picks the concrete class, and setShared can put a composer in
 * the slot that shared reads. An empty slot is filled on the first read.
 */
#include "platform/mail/MailComposer.h"

#include "platform/mail/EmlMailComposer.h"
#include "platform/mail/XdgEmailComposer.h"

namespace mail {
namespace {

std::shared_ptr<MailComposer>& sharedComposer() {
    static std::shared_ptr<MailComposer> composer;
    return composer;
}

} // namespace

foundation::Result<std::shared_ptr<MailComposer>> MailComposer::named(std::string_view name) {
    if (name.empty())
        return makeDefault();
    if (name == "xdg-email")
        return std::shared_ptr<MailComposer>(
            std::make_shared<XdgEmailComposer>(EmlMailComposer::documentsFolder()));
    if (name == "none")
        return std::shared_ptr<MailComposer>(std::make_shared<NoMailComposer>());
    // Something must follow the prefix: "eml:/tmp/out" gives the folder "/tmp/out", while a bare
    // "eml:" falls through to the Error.
    if (name.starts_with("eml:") && name.size() > 4)
        return std::shared_ptr<MailComposer>(std::make_shared<EmlMailComposer>(std::string(name.substr(4))));
    return foundation::Error("mail: unknown composer \"" + std::string(name) +
                             "\" (xdg-email, eml:DIR or none)");
}

std::shared_ptr<MailComposer> MailComposer::makeDefault() {
    if (XdgEmailComposer::isUsable())
        return std::make_shared<XdgEmailComposer>(EmlMailComposer::documentsFolder());
    return std::make_shared<EmlMailComposer>(EmlMailComposer::documentsFolder());
}

std::shared_ptr<MailComposer> MailComposer::shared() {
    auto& composer = sharedComposer();
    if (!composer)
        composer = makeDefault();
    return composer;
}

// A null composer empties the slot, so the next shared() builds the default again.
void MailComposer::setShared(std::shared_ptr<MailComposer> composer) {
    sharedComposer() = std::move(composer);
}

} // namespace mail
