/*
 * Builds SDL events by hand and passes them through inputEventFromSdl, so the translation is
 * checked without a window or a real device. The helpers fill just the fields their event type
 * needs, and describe turns each result into one line of text. A table of sequences pairs lists of
 * events with lists of such lines. The events of a sequence share one SdlInputState, because the
 * meaning of a mouse motion depends on the press before it. Scale, size and time also reach the
 * translation through that state.
 */
#include "platform/ui/sdl/SdlInputEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ui;

namespace {

// The default which of 0 stands for an ordinary mouse. SDL_TOUCH_MOUSEID there marks a mouse event
// that SDL made out of a touch.
SDL_Event mouseButton(std::uint32_t type, int x, int y, std::uint8_t button = SDL_BUTTON_LEFT,
                      std::uint32_t which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y, std::uint32_t which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels, so the window
// size in the state is needed to place them.
SDL_Event finger(std::uint32_t type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// What data1 and data2 mean depends on the event: the new width and height for a size change, the
// new position for a move.
SDL_Event window(std::uint8_t what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event key(SDL_Keycode sym) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    return event;
}

// Copying at most size - 1 bytes leaves the last byte at the zero that event{} gave it, so the
// text stays terminated even when typed is too long.
SDL_Event text(const char* typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
    return event;
}

SDL_Event wheel(float x, float y, int mouseX, int mouseY, std::uint32_t direction = SDL_MOUSEWHEEL_NORMAL,
                std::uint32_t which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = which;
    event.wheel.preciseX = x;
    event.wheel.preciseY = y;
    event.wheel.direction = direction;
    event.wheel.mouseX = mouseX;
    event.wheel.mouseY = mouseY;
    return event;
}

// One event as a line, so that a sequence compares as a whole.
std::string describe(const std::optional<InputEvent>& input) {
    if (!input)
        return "-";
    // Indexed by the value of InputEvent::Kind, so the names must keep the order of that enum; a
    // kind added in the middle would shift the lines that follow it. The phases below depend on
    // their enum in the same way.
    const char* kinds[] = {"touches", "resized", "focus", "unfocus", "minimized", "restored",
                           "close",   "exposed", "key",   "text",    "wheel"};
    std::string line = kinds[int(input->kind)];
    for (const auto& each : input->touches) {
        const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        // Coordinates are cut to whole numbers, so a fraction would go unnoticed; the inputs are
        // chosen to give whole points.
        line += " " + std::to_string(each.identifier) + " " + phases[int(each.phase)] + " " +
                std::to_string(int(each.location.x)) + "," + std::to_string(int(each.location.y));
    }
    if (input->kind == InputEvent::Kind::Resized)
        line += " " + std::to_string(int(input->size.width)) + "x" + std::to_string(int(input->size.height));
    if (input->kind == InputEvent::Kind::Wheel)
        line += " " + std::to_string(int(input->scroll.width)) + "," +
                std::to_string(int(input->scroll.height)) + " at " + std::to_string(int(input->location.x)) +
                "," + std::to_string(int(input->location.y));
    if (!input->key.empty())
        line += " " + input->key;
    if (!input->text.empty())
        line += " " + input->text;
    return line;
}

// Each event has one expected line at the same index, "-" included, so an event that yields
// nothing still takes a place.
struct Sequence {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
};

// Pixels are divided by the scale of 2: a press at 20,40 begins at 10,20. Finger 0 becomes touch 1
// and finger 3 touch 4, which keeps 0 for the mouse; 0.5 of 800 pixels is 400, or 200 points. A
// wheel y of 1 gives -40 and -2.5 gives 100, while x keeps its sign, and a flipped direction turns
// 1 into 40.
TEST(SdlInputEventTest, SdlEventsBecomeTheViewLayersEvents) {
    const std::vector<Sequence> sequences = {
        {"a left click drags as touch 0, in points",
         {mouseMotion(10, 10), mouseButton(SDL_MOUSEBUTTONDOWN, 20, 40), mouseMotion(30, 50),
          mouseButton(SDL_MOUSEBUTTONUP, 40, 60), mouseMotion(50, 70)},
         {"-", "touches 0 began 10,20", "touches 0 moved 15,25", "touches 0 ended 20,30", "-"}},
        {"other buttons and SDL's copies of touches are not touches",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 20, 40, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONDOWN, 20, 40, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseButton(SDL_MOUSEBUTTONUP, 20, 40)},
         {"-", "-", "-"}},
        {"fingers are touches 1 and up, placed on the window's pixels",
         {finger(SDL_FINGERDOWN, 0, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 3, 0.75f, 0.5f),
          finger(SDL_FINGERUP, 0, 1.0f, 1.0f)},
         {"touches 1 began 200,50", "touches 4 moved 300,100", "touches 1 ended 400,200"}},
        {"window events",
         {window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768), window(SDL_WINDOWEVENT_FOCUS_GAINED),
          window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED),
          window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_EXPOSED), window(SDL_WINDOWEVENT_CLOSE),
          window(SDL_WINDOWEVENT_MOVED, 5, 5)},
         {"resized 512x384", "focus", "unfocus", "minimized", "restored", "exposed", "close", "-"}},
        {"keys and text",
         {key(SDLK_s), key(SDLK_ESCAPE), key(SDLK_F12), text("\xC3\xA9t\xC3\xA9")},
         {"key S", "key Escape", "key F12", "text \xC3\xA9t\xC3\xA9"}},
        {"a wheel step moves content 40 points under the pointer; away from the user shows what is above",
         {wheel(0, 1, 100, 60), wheel(0, -2.5f, 100, 60), wheel(1, 0, 0, 0),
          wheel(0, 1, 0, 0, SDL_MOUSEWHEEL_FLIPPED),
          wheel(0, 1, 0, 0, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID)},
         {"wheel 0,-40 at 50,30", "wheel 0,100 at 50,30", "wheel 40,0 at 0,0", "wheel 0,40 at 0,0", "-"}},
    };
    for (const auto& sequence : sequences) {
        // A new state for each sequence keeps a button held in one from turning motions of the
        // next into touches.
        SdlInputState state;
        state.scale = 2;
        // Width and height differ so that swapped axes would show in the finger positions.
        state.width = 800;
        state.height = 400;
        std::vector<std::string> got;
        for (const auto& event : sequence.events)
            got.push_back(describe(inputEventFromSdl(event, state)));
        EXPECT_EQ(got, sequence.expected) << sequence.name;
    }
}

TEST(SdlInputEventTest, QuitIsACloseRequestStampedWithTheGivenTime) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SdlInputState state;
    state.timestamp = 12.5;
    auto input = inputEventFromSdl(quit, state);
    // Stops here when there is no event, since the lines below read through the optional.
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->kind, InputEvent::Kind::CloseRequested);
    EXPECT_EQ(input->timestamp, 12.5);
}

} // namespace
