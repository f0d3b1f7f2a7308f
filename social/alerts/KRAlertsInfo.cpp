/*
 * Splits a server alert's button wording into a text and an action.
 */
#include "social/alerts/KRAlertsInfo.h"

#include "platform/foundation/Json.h"

namespace social {

KRAlertsInfo KRAlertsInfo::infoWithText(std::string_view text) {
    KRAlertsInfo info{std::string(text), OpenAddress};
    if (text.find('{') == std::string_view::npos)
        return info;
    auto parsed = foundation::Json::parse(text);
    // A plain text with a brace, such as "Get {it}", does not parse and is kept whole.
    if (!parsed || !parsed->dictionary())
        return info;
    info.text = (*parsed)["text"].stringValue();
    info.action = (*parsed)["action"].stringValue() == "purchase" ? ShowShop : OpenAddress;
    return info;
}

} // namespace social
