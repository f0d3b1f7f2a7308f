/*
 * Runs location sources one at a time and passes their outcomes to a delegate on the run loop the
 * manager was made on. A provider's handler may fire on another thread, so it only posts to that
 * loop, and the posted task checks the shared State before calling receive(). There a failure
 * moves on to the next provider, while a fix or the last failure goes to the delegate. The
 * generation counter and the active index together decide whether a posted outcome still counts.
 */
#include "platform/location/LocationManager.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/FixedLocationProvider.h"
#include "platform/location/GeoClueLocationProvider.h"
#include "platform/location/LocationManagerDelegate.h"

#include <cstdlib>
#include <string>

namespace location {

// What outcomes posted by provider threads check on the loop before they reach the manager.
struct LocationManager::State {
    State(LocationManager* manager, std::shared_ptr<foundation::RunLoop> runLoop)
        : owner(manager), loop(std::move(runLoop)) {}

    // Read only by tasks on the loop, after they have locked their weak pointer to this State;
    // once the manager is gone that lock fails.
    LocationManager* owner;
    std::shared_ptr<foundation::RunLoop> loop;
    // Grows with every start and stop, so that outcomes of an earlier run are dropped.
    std::uint64_t generation = 0;
    // Index into m_providers of the running provider. It is also 0 while updating with an empty
    // list, so check it against the size before using it.
    std::optional<std::size_t> activeProvider;
    // Until the first outcome: the loop keeps running and a simulated clock waits for it.
    std::optional<foundation::RunLoop::Source> keepLoopRunning;
    std::optional<foundation::ClockActivity> holdClock;
};

LocationManager::LocationManager(std::vector<std::unique_ptr<LocationProvider>> providers)
    : m_providers(std::move(providers)),
      m_state(std::make_shared<State>(this, foundation::RunLoop::currentShared())) {}

// Stops the provider while m_state still exists, since members are destroyed only after this body.
LocationManager::~LocationManager() {
    stopUpdatingLocation();
}

// The name is tested by exclusion, so an unrecognised value acts like an unset one and gives both
// sources, the configured place last as the fallback.
std::vector<std::unique_ptr<LocationProvider>>
LocationManager::systemProviders(std::optional<Location> configuredPlace) {
    const char* chosen = std::getenv("ORVELLE_LOCATION");
    std::string name = chosen ? chosen : "";
    std::vector<std::unique_ptr<LocationProvider>> providers;
    if (name == "none")
        return providers;
    if (name != "place")
        providers.push_back(std::make_unique<GeoClueLocationProvider>());
    if (name != "geoclue" && configuredPlace)
        providers.push_back(std::make_unique<FixedLocationProvider>(*configuredPlace));
    return providers;
}

bool LocationManager::isUpdatingLocation() const {
    return m_state->activeProvider.has_value();
}

void LocationManager::startUpdatingLocation() {
    stopUpdatingLocation();
    m_state->keepLoopRunning.emplace(*m_state->loop);
    m_state->holdClock.emplace(foundation::Clock::shared());
    if (m_providers.empty()) {
        std::weak_ptr<State> weakState = m_state;
        std::uint64_t generation = m_state->generation;
        m_state->activeProvider = 0;
        // Posted rather than called directly, so that the delegate never hears of the failure
        // inside startUpdatingLocation().
        m_state->loop->post([weakState, generation] {
            auto state = weakState.lock();
            if (!state || state->generation != generation)
                return;
            state->keepLoopRunning.reset();
            state->holdClock.reset();
            if (state->owner->m_delegate)
                state->owner->m_delegate->locationManagerDidFailWithError(
                    *state->owner, foundation::Error("find the location: no location source is available"));
        });
        return;
    }
    startProvider(0);
}

void LocationManager::startProvider(std::size_t index) {
    m_state->activeProvider = index;
    std::weak_ptr<State> weakState = m_state;
    std::weak_ptr<foundation::RunLoop> weakLoop = m_state->loop;
    std::uint64_t generation = m_state->generation;
    m_providers[index]->start(
        m_desiredAccuracy, [weakState, weakLoop, generation, index](foundation::Result<Location> outcome) {
            // This part may run on a provider's thread, so it touches only the loop; the
            // generation is a plain integer and is compared on the loop alone.
            auto loop = weakLoop.lock();
            if (!loop)
                return;
            loop->post([weakState, generation, index, outcome = std::move(outcome)]() mutable {
                auto state = weakState.lock();
                if (state && state->generation == generation && state->activeProvider == index)
                    state->owner->receive(index, std::move(outcome));
            });
        });
}

void LocationManager::stopUpdatingLocation() {
    if (!m_state->activeProvider)
        return;
    std::size_t index = *m_state->activeProvider;
    m_state->activeProvider.reset();
    // An outcome already posted still runs after the provider has stopped; the changed generation
    // makes it do nothing.
    ++m_state->generation;
    m_state->keepLoopRunning.reset();
    m_state->holdClock.reset();
    if (index < m_providers.size())
        m_providers[index]->stop();
}

void LocationManager::receive(std::size_t index, foundation::Result<Location> outcome) {
    // With three providers, a failure of index 1 starts index 2, but a failure of index 2 is
    // reported because 3 < 3 is false. The loop and clock holds stay in place during the switch.
    if (!outcome && index + 1 < m_providers.size()) {
        m_providers[index]->stop();
        ++m_state->generation;
        startProvider(index + 1);
        return;
    }
    m_state->keepLoopRunning.reset();
    m_state->holdClock.reset();
    if (!outcome) {
        if (m_delegate)
            m_delegate->locationManagerDidFailWithError(*this, outcome.error());
        return;
    }
    // Copied before m_location is overwritten, as the delegate gets both.
    std::optional<Location> oldLocation = m_location;
    m_location = *outcome;
    if (m_delegate)
        m_delegate->locationManagerDidUpdateToLocation(*this, *m_location, oldLocation);
}

AuthorizationStatus LocationManager::authorizationStatus() const {
    if (m_providers.empty())
        return AuthorizationStatus::Denied;
    // Only Authorized ends the loop early; the flags are weighed afterwards, so Denied followed by
    // NotDetermined still gives NotDetermined.
    bool undecided = false;
    bool denied = false;
    for (const auto& provider : m_providers) {
        switch (provider->authorizationStatus()) {
        case AuthorizationStatus::Authorized:
            return AuthorizationStatus::Authorized;
        case AuthorizationStatus::NotDetermined:
            undecided = true;
            break;
        case AuthorizationStatus::Denied:
            denied = true;
            break;
        case AuthorizationStatus::Restricted:
            break;
        }
    }
    if (undecided)
        return AuthorizationStatus::NotDetermined;
    return denied ? AuthorizationStatus::Denied : AuthorizationStatus::Restricted;
}

} // namespace location
