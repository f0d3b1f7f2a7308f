/*
 * Holds an alert's id, button titles and address on top of the shared texts and showing rules. A
 * record is either built empty and filled through setters, or made whole by decode from archived
 * fields; encode gives those fields back.
 */
#pragma once

#include "advert/records/KRASPresentable.h"

#include <memory>
#include <optional>
#include <string>

namespace advert {

// One text alert of the service, with up to two buttons; the accepting one opens okURL.
class KRASAlert : public KRASPresentable {
public:
    KRASAlert() = default;
    static std::shared_ptr<KRASAlert> decode(const foundation::Dictionary& fields);

    const std::optional<std::string>& alertId() const { return m_alertId; }
    void setAlertId(std::optional<std::string> alertId) { m_alertId = std::move(alertId); }
    const std::optional<std::string>& cancelButton() const { return m_cancelButton; }
    void setCancelButton(std::optional<std::string> title) { m_cancelButton = std::move(title); }
    const std::optional<std::string>& okButton() const { return m_okButton; }
    void setOkButton(std::optional<std::string> title) { m_okButton = std::move(title); }
    const std::optional<std::string>& okURL() const { return m_okURL; }
    void setOkURL(std::optional<std::string> url) { m_okURL = std::move(url); }

    // Has to stay equal to the name advertArchiveClasses registers, which is how the decoder is
    // found for an archived alert.
    std::string className() const override { return "KRASAlert"; }
    foundation::Dictionary encode() const override;

private:
    explicit KRASAlert(const foundation::Dictionary& fields);

    // Absent is a state of its own, apart from an empty text, and is archived as a null.
    std::optional<std::string> m_alertId;
    std::optional<std::string> m_cancelButton;
    std::optional<std::string> m_okButton;
    std::optional<std::string> m_okURL;
};

} // namespace advert
