/*
 * Keeps a local copy of the default sink's volume, mute state and name, and sends changes to the
 * sound server. Connecting blocks until the server, its default sink and the subscription have
 * answered; after that, subscription events trigger new queries whose replies refresh the copy on
 * libpulse's thread. Getters read just the copy, under the main loop's lock, without a round trip.
 * Setters send their request without waiting and update the copy at once.
 */
#include "platform/media/PulseOutputVolume.h"

#include "platform/foundation/Log.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace media {

using foundation::Error;
using foundation::Result;

// Everything here is touched under the threaded main loop's lock; the callbacks run on
// libpulse's thread, which holds that lock while it calls them.
struct PulseOutputVolume::State {
    // Null until connect has finished, which keeps the callbacks from posting changes before then.
    PulseOutputVolume* owner = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::string sinkName;
    std::uint32_t sinkIndex = PA_INVALID_INDEX;
    // setVolume must fill as many levels as the sink has channels, so each sink reply updates
    // this.
    std::uint8_t channels = 2;
    double volume = 0;
    bool muted = false;
    // Tells the first sink reply, which is a starting value, from later ones, which may be
    // changes.
    bool haveSink = false;

    // Holds the main loop's lock for a scope. It must not be taken in a callback: libpulse's
    // thread already holds the lock there, and libpulse forbids locking from that thread.
    struct Lock {
        pa_threaded_mainloop* loop;
        explicit Lock(pa_threaded_mainloop* mainLoop) : loop(mainLoop) { pa_threaded_mainloop_lock(loop); }
        ~Lock() { pa_threaded_mainloop_unlock(loop); }
    };

    // Waits (under the lock) until the operation is done.
    void wait(pa_operation* operation) {
        if (!operation)
            return;
        // The wait releases the lock while it sleeps and wakes on any signal, also one meant for
        // something else, so the state is checked again each time. A cancelled operation ends the
        // loop too; callers must look at what the callbacks stored to know whether it worked.
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pa_threaded_mainloop_wait(loop);
        pa_operation_unref(operation);
    }

    // Drops only this side's reference: the request still runs and its callback still comes. Null
    // means that the request could not be made.
    void forget(pa_operation* operation) {
        if (operation)
            pa_operation_unref(operation);
    }

    std::string error() const { return pa_strerror(pa_context_errno(context)); }
};

namespace {

using State = PulseOutputVolume::State;

double volumeOf(const pa_cvolume& volume) {
    // Channels are averaged and amplification above 100% is cut to 1. Levels of 32768 and 65536
    // average to 49152, which gives 0.75 with PA_VOLUME_NORM at 65536.
    return std::clamp(double(pa_cvolume_avg(&volume)) / PA_VOLUME_NORM, 0.0, 1.0);
}

void contextStateChanged(pa_context*, void* user) {
    pa_threaded_mainloop_signal(static_cast<State*>(user)->loop, 0);
}

// Called once with the sink's data and then once more with last set, which is what wakes a waiting
// connect. An error also arrives with last set and no data.
void sinkInfoArrived(pa_context*, const pa_sink_info* info, int last, void* user) {
    auto& state = *static_cast<State*>(user);
    if (last || !info) {
        pa_threaded_mainloop_signal(state.loop, 0);
        return;
    }
    double volume = volumeOf(info->volume);
    // The tolerance of one server step hides rounding. Setting 0.3 sends 19661 of 65536, which
    // reads back as about 0.300003; that is no change, so the stored 0.3 stays and nothing is
    // posted twice.
    bool changed = !state.haveSink || std::fabs(volume - state.volume) > 1.0 / PA_VOLUME_NORM;
    state.sinkName = info->name;
    state.sinkIndex = info->index;
    state.channels = info->volume.channels;
    state.muted = info->mute != 0;
    bool first = !state.haveSink;
    state.haveSink = true;
    if (changed) {
        state.volume = volume;
        if (!first && state.owner)
            state.owner->postChangeFromServer(volume);
    }
}

// Follows the default sink. The query goes out only when the name differs, so server events with
// other causes stop here. The new name is stored at once, while index, volume and mute follow with
// the sink's reply.
void serverInfoArrived(pa_context* context, const pa_server_info* info, void* user) {
    auto& state = *static_cast<State*>(user);
    if (info && info->default_sink_name && state.sinkName != info->default_sink_name) {
        state.sinkName = info->default_sink_name;
        state.forget(
            pa_context_get_sink_info_by_name(context, info->default_sink_name, sinkInfoArrived, user));
    }
    pa_threaded_mainloop_signal(state.loop, 0);
}

void eventArrived(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* user) {
    auto& state = *static_cast<State*>(user);
    // The type packs two things: the facility says what kind of object changed, the other mask
    // what happened to it.
    auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
        state.forget(pa_context_get_server_info(context, serverInfoArrived, user));
    else if (facility == PA_SUBSCRIPTION_EVENT_SINK && index == state.sinkIndex &&
             (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE)
        state.forget(pa_context_get_sink_info_by_index(context, index, sinkInfoArrived, user));
}

} // namespace

PulseOutputVolume::PulseOutputVolume() : m_state(std::make_unique<State>()) {}

Result<std::unique_ptr<PulseOutputVolume>> PulseOutputVolume::connect(const Options& options) {
    std::unique_ptr<PulseOutputVolume> volume(new PulseOutputVolume);
    State& state = *volume->m_state;
    state.loop = pa_threaded_mainloop_new();
    if (!state.loop)
        return Error("connect to sound server: no main loop");
    state.context = pa_context_new(pa_threaded_mainloop_get_api(state.loop), "Orvelle");
    if (!state.context)
        return Error("connect to sound server: no context");
    // Set before connecting so that no state change is missed. The loop's thread doesn't run yet,
    // so no lock is needed up to its start.
    pa_context_set_state_callback(state.context, contextStateChanged, &state);
    if (pa_context_connect(state.context, options.server.empty() ? nullptr : options.server.c_str(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return Error(fmt::format("connect to sound server: {}", state.error()));
    if (pa_threaded_mainloop_start(state.loop) < 0)
        return Error("connect to sound server: cannot start its thread");

    // Declared after volume and so destroyed before it: on an early return the lock is released
    // first, and then the destructor stops the loop, which must not happen with the lock held.
    State::Lock lock(state.loop);
    for (;;) {
        auto context = pa_context_get_state(state.context);
        if (context == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(context))
            return Error(fmt::format("connect to sound server: {}", state.error()));
        pa_threaded_mainloop_wait(state.loop);
    }
    // serverInfoArrived also starts a sink query, but its operation is out of reach here. The
    // second query below exists to have one that can be waited for.
    state.wait(pa_context_get_server_info(state.context, serverInfoArrived, &state));
    // The sink's own answer follows the server's; wait for it too.
    if (!state.sinkName.empty())
        state.wait(
            pa_context_get_sink_info_by_name(state.context, state.sinkName.c_str(), sinkInfoArrived, &state));
    if (!state.haveSink)
        return Error("connect to sound server: it has no output device");
    pa_context_set_subscribe_callback(state.context, eventArrived, &state);
    // Subscribed before this returns, so that no change made after it goes unseen.
    state.wait(pa_context_subscribe(
        state.context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
        [](pa_context*, int, void* user) { pa_threaded_mainloop_signal(static_cast<State*>(user)->loop, 0); },
        &state));
    // Set last and under the lock: from here on a server change reaches postChange. The object
    // stays at this address when the unique_ptr is moved out.
    state.owner = volume.get();
    return volume;
}

// The order matters. Stopping joins libpulse's thread, so no callback runs afterwards and the rest
// needs no lock; the context uses the loop's API and must go before the loop is freed. The null
// checks cover a connect that failed early.
PulseOutputVolume::~PulseOutputVolume() {
    State& state = *m_state;
    if (state.loop)
        pa_threaded_mainloop_stop(state.loop);
    if (state.context) {
        pa_context_disconnect(state.context);
        pa_context_unref(state.context);
    }
    if (state.loop)
        pa_threaded_mainloop_free(state.loop);
}

double PulseOutputVolume::volume() const {
    State::Lock lock(m_state->loop);
    return m_state->volume;
}

void PulseOutputVolume::setVolume(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    {
        State::Lock lock(m_state->loop);
        State& state = *m_state;
        if (volume == state.volume)
            return;
        pa_cvolume levels;
        // Every channel gets the same level, so a balance set elsewhere is lost. A volume of 0.5
        // becomes 32768.
        pa_cvolume_set(&levels, state.channels, pa_volume_t(std::lround(volume * PA_VOLUME_NORM)));
        state.forget(pa_context_set_sink_volume_by_name(state.context, state.sinkName.c_str(), &levels,
                                                        nullptr, nullptr));
        // Read back at once as set, so that a slide's next step starts from here.
        state.volume = volume;
    }
    // Posted outside the lock, so that libpulse's thread isn't held up by it.
    postChange(volume);
}

bool PulseOutputVolume::isMuted() const {
    State::Lock lock(m_state->loop);
    return m_state->muted;
}

void PulseOutputVolume::setMuted(bool muted) {
    State::Lock lock(m_state->loop);
    State& state = *m_state;
    state.forget(
        pa_context_set_sink_mute_by_name(state.context, state.sinkName.c_str(), muted, nullptr, nullptr));
    // Stored without waiting for the server to confirm. Unlike a volume change, a mute change
    // posts no notification.
    state.muted = muted;
}

std::string PulseOutputVolume::deviceName() const {
    State::Lock lock(m_state->loop);
    // Returns a copy made under the lock, since a callback may replace the name at any moment.
    return m_state->sinkName;
}

} // namespace media
