#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {
class Bundle;
}

namespace social {

// Sends a user a reminder of a profile password by e-mail through the maker's reminder
// endpoint ("PasswordReminderURL" in the settings of the build), as a form POST carrying the
// endpoint's access word ("PasswordReminderAccessWord"). The request goes only over https
// or to this machine, keeps no cookies, and neither its body nor the access word is ever
// logged. Texts come from the strings table "Localization_KRPasswordMailer".
class KRPasswordMailer {
public:
    static constexpr const char* localizationTable = "Localization_KRPasswordMailer";

    // The subject, filled with the product's name.
    static std::string subjectForProduct(std::string_view product);
    // The English message filled with the five values; when the user's language has a text of
    // its own, that follows after an empty line. The address is not used.
    static std::string messageForUserWithName(std::string_view name, std::string_view password,
                                              std::string_view email, std::string_view product);
    // The same with the texts of bundle in place of the program's.
    static std::string messageForUserWithName(std::string_view name, std::string_view password,
                                              std::string_view email, std::string_view product,
                                              const foundation::Bundle& bundle);
    // Builds the message and subject and sends them; true when the endpoint answered "ok".
    static bool sendPassword(std::string_view password, std::string_view username, std::string_view email,
                             std::string_view product);
    // Posts the form and waits for the answer on the calling thread: true only for a 2xx reply
    // whose body is "ok". No endpoint, one not on https or loopback, or a failed request: false.
    static bool sendMessage(std::string_view message, std::string_view subject, std::string_view email);

    // The form body of the fields, in order: each name and value percent-escaped in UTF-8
    // with every character that means something in a form escaped too ("+" as "%2B").
    static std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields);
};

} // namespace social
