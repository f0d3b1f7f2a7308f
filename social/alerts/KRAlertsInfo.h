#pragma once

#include <string>
#include <string_view>

namespace social {

// What a server alert's accepting button says and does: its text may be plain or a JSON
// object {"text": ..., "action": "purchase"} that turns the button into the way to the shop.
struct KRAlertsInfo {
    enum Action { OpenAddress = 0, ShowShop = 1 };

    std::string text;
    int action = OpenAddress;

    // The object's "text" and its action when text holds "{" and parses as a JSON object;
    // otherwise the whole text, opening the address.
    static KRAlertsInfo infoWithText(std::string_view text);
};

} // namespace social
