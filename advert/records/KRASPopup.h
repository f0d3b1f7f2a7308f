#pragma once

#include "advert/records/KRASPresentable.h"

#include <memory>
#include <optional>
#include <string>

namespace advert {

// One HTML popup of the service (its text is the page), or a banner.
class KRASPopup : public KRASPresentable {
public:
    KRASPopup() = default;
    static std::shared_ptr<KRASPopup> decode(const foundation::Dictionary& fields);

    const std::optional<std::string>& popupId() const { return m_popupId; }
    void setPopupId(std::optional<std::string> popupId) { m_popupId = std::move(popupId); }

    std::string className() const override { return "KRASPopup"; }
    foundation::Dictionary encode() const override;

private:
    explicit KRASPopup(const foundation::Dictionary& fields);

    std::optional<std::string> m_popupId;
};

} // namespace advert
