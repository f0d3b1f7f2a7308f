/*
 * Keeps the user's id and details next to a flag for unsent changes, and moves them through the
 * archive with decode and encode. The setters are independent: none of the detail setters raises
 * the flag, so code that edits a detail also sets the flag when the change must be sent.
 */
#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace advert {

// The user as the service knows them: the id it assigned and the optional details, with
// whether changed details still have to be sent.
class KRASUserInfo : public foundation::Archivable {
public:
    KRASUserInfo() = default;
    // Gives a record even for an empty dictionary, so a non-null result does not mean that a user
    // id was stored.
    static std::shared_ptr<KRASUserInfo> decode(const foundation::Dictionary& fields);

    const std::optional<std::string>& userId() const { return m_userId; }
    void setUserId(std::optional<std::string> userId) { m_userId = std::move(userId); }
    const std::optional<std::string>& username() const { return m_username; }
    void setUsername(std::optional<std::string> username) { m_username = std::move(username); }
    const std::optional<std::string>& firstName() const { return m_firstName; }
    void setFirstName(std::optional<std::string> firstName) { m_firstName = std::move(firstName); }
    const std::optional<std::string>& lastName() const { return m_lastName; }
    void setLastName(std::optional<std::string> lastName) { m_lastName = std::move(lastName); }
    const std::optional<std::string>& userEmail() const { return m_userEmail; }
    void setUserEmail(std::optional<std::string> email) { m_userEmail = std::move(email); }
    // Archived under its own key, apart from userEmail; setting one leaves the other as it was.
    const std::optional<std::string>& fbEmail() const { return m_fbEmail; }
    void setFbEmail(std::optional<std::string> email) { m_fbEmail = std::move(email); }
    bool needsSend() const { return m_needsSend; }
    void setNeedsSend(bool needsSend) { m_needsSend = needsSend; }

    // Equals the name registered in advertArchiveClasses; the two have to change together.
    std::string className() const override { return "KRASUserInfo"; }
    foundation::Dictionary encode() const override;

private:
    explicit KRASUserInfo(const foundation::Dictionary& fields);

    std::optional<std::string> m_userId;
    std::optional<std::string> m_username;
    std::optional<std::string> m_firstName;
    std::optional<std::string> m_lastName;
    std::optional<std::string> m_userEmail;
    std::optional<std::string> m_fbEmail;
    bool m_needsSend = false;
};

} // namespace advert
