#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class Bundle;
}

namespace orvelle {

// The application's language: the first of the user's languages that the bundle is
// localised in, remembered until the choice changes. A language the user picks inside the
// program is kept in the user defaults under "KR_LOCALIZATION_APPLICATION_LANGUAGE" and, as
// the one-element list "AppleLanguages", ranks before the environment's languages. Safe from
// any thread.
class KRLocalization {
public:
    static constexpr const char* selectedLanguageKey = "KR_LOCALIZATION_APPLICATION_LANGUAGE";
    static constexpr const char* languagesKey = "AppleLanguages";
    // Posted when changeApplicationLanguage changed the language; user info "language".
    static constexpr const char* languageChangedNotification = "DeviceLanguageChangedNotification";

    // The application's language code ("en", "de").
    static std::string applicationLanguage();
    // The language the user picked, or none.
    static std::optional<std::string> selectedApplicationLanguage();
    // Picks a language (empty: none) and makes it the application's language.
    static void changeApplicationLanguage(std::string_view code);
    // Forgets the remembered language and stores the current choice as "AppleLanguages".
    static void updateApplicationLanguage();

    // The user's languages, most preferred first: "AppleLanguages" of the user defaults when
    // the program has stored it, else the environment's (foundation::Locale).
    static std::vector<std::string> preferredLanguages();

    // Chooses among the localisations of bundle instead of the program's bundle (nullptr
    // goes back to it), and forgets the remembered language. For tests.
    static void useBundleForTesting(const foundation::Bundle* bundle);
};

} // namespace orvelle
