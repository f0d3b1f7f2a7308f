/*
 * Resolves the application's language from the user's list and the bundle's localisations, and
 * caches it in g_language until a change clears it. A change writes the pick to the user defaults,
 * rebuilds the stored language list from it and resolves again. One mutex guards the cache and the
 * bundle choice.
 */
#include "core/localization/KRLocalization.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <mutex>

namespace orvelle {
namespace {

using foundation::UserDefaults;

std::mutex g_mutex;
std::optional<std::string> g_language;        // guarded by g_mutex
const foundation::Bundle* g_bundle = nullptr; // guarded by g_mutex; nullptr: the program's bundle

// The caller must hold g_mutex, which is not recursive; code already inside the lock uses this
// instead of applicationLanguage().
std::string applicationLanguageLocked() {
    if (g_language)
        return *g_language;
    const auto& bundle = g_bundle ? *g_bundle : foundation::Bundle::main();
    auto languages = KRLocalization::preferredLanguages();
    auto localizations = bundle.localizations();
    // An exact match wins, in the user's order: languages "fr", "de" against localisations "en",
    // "de" give "de". Only without one does the bundle's own matching decide, and front() needs
    // that result to be non-empty.
    for (const auto& language : languages) {
        if (std::find(localizations.begin(), localizations.end(), language) != localizations.end()) {
            g_language = language;
            return language;
        }
    }
    g_language = bundle.preferredLocalizations(languages).front();
    return *g_language;
}

} // namespace

std::string KRLocalization::applicationLanguage() {
    std::lock_guard lock(g_mutex);
    return applicationLanguageLocked();
}

std::optional<std::string> KRLocalization::selectedApplicationLanguage() {
    return UserDefaults::standard().stringForKey(selectedLanguageKey);
}

void KRLocalization::changeApplicationLanguage(std::string_view code) {
    std::string before = applicationLanguage();
    auto& defaults = UserDefaults::standard();
    if (code.empty())
        defaults.removeObjectForKey(selectedLanguageKey);
    else
        defaults.setObject(selectedLanguageKey, std::string(code));
    defaults.synchronize();
    updateApplicationLanguage();
    // No lock is held here, so an observer may ask for the language. Picking the language already
    // in effect posts nothing.
    if (std::string after = applicationLanguage(); after != before)
        foundation::NotificationCenter::defaultCenter().post(languageChangedNotification, nullptr,
                                                             {{"language", after}});
}

void KRLocalization::updateApplicationLanguage() {
    std::lock_guard lock(g_mutex);
    g_language.reset();
    auto& defaults = UserDefaults::standard();
    std::string code = selectedApplicationLanguage().value_or("");
    // With no pick, the stored list must go before resolving, or preferredLanguages() would return
    // the earlier pick: after "de" is cleared, the environment's languages decide. The result is
    // then stored as the new list.
    if (code.empty()) {
        defaults.removeObjectForKey(languagesKey);
        defaults.synchronize();
        code = applicationLanguageLocked();
    }
    defaults.setObject(languagesKey, foundation::Array{code});
    defaults.synchronize();
}

void KRLocalization::useBundleForTesting(const foundation::Bundle* bundle) {
    std::lock_guard lock(g_mutex);
    g_bundle = bundle;
    g_language.reset();
}

// Entries that are empty or not strings are skipped, and a list with nothing left counts as
// absent. Takes no lock, so it can run under g_mutex.
std::vector<std::string> KRLocalization::preferredLanguages() {
    std::vector<std::string> languages;
    foundation::Value stored = UserDefaults::standard().objectForKey(languagesKey);
    if (const auto* list = stored.array())
        for (const auto& language : *list)
            if (const std::string* text = language.string(); text && !text->empty())
                languages.push_back(*text);
    return languages.empty() ? foundation::Locale::preferredLanguages() : languages;
}

} // namespace orvelle
