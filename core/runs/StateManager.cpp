/*
 * Reads and writes booleans and integers in the standard user defaults under keys the caller
 * chooses, keeping no copy in memory. The product methods build a key from the product id and then
 * go through the general flag methods.
 */
#include "core/runs/StateManager.h"

#include "platform/foundation/UserDefaults.h"

namespace orvelle {

using foundation::UserDefaults;

void StateManager::setState(bool flag, std::string_view key) {
    auto& defaults = UserDefaults::standard();
    defaults.setBool(key, flag);
    defaults.synchronize();
}

bool StateManager::stateForKey(std::string_view key) {
    auto stored = UserDefaults::standard().objectForKey(key);
    // The type is checked first, so a text stored under the key reads as false whatever it says.
    return stored.isNumber() && stored.boolValue();
}

void StateManager::tryToCreateDefaultStateForKey(std::string_view key) {
    auto& defaults = UserDefaults::standard();
    // A value of any type already stored is kept, so a flag set earlier is not reset.
    if (defaults.objectForKey(key).isNull())
        defaults.setBool(key, false);
}

std::int64_t StateManager::screenLaunchCountForKey(std::string_view key) {
    return UserDefaults::standard().integerForKey(key);
}

void StateManager::increaseScreenLaunchCountForKey(std::string_view key) {
    auto& defaults = UserDefaults::standard();
    defaults.setInteger(key, defaults.integerForKey(key) + 1);
    defaults.synchronize();
}

void StateManager::resetScreenLaunchCountForKey(std::string_view key) {
    auto& defaults = UserDefaults::standard();
    defaults.setInteger(key, 0);
    defaults.synchronize();
}

bool StateManager::productIsSeen(std::string_view productId) {
    auto key = productSeenKey(productId);
    tryToCreateDefaultStateForKey(key);
    return stateForKey(key);
}

void StateManager::setProductSeen(std::string_view productId) {
    setState(true, productSeenKey(productId));
}

std::string StateManager::productSeenKey(std::string_view productId) {
    // "p1" gives "p1_productIsSeen"; with another suffix, products already seen would read as
    // unseen.
    return std::string(productId) + "_productIsSeen";
}

} // namespace orvelle
