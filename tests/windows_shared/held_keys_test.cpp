// The held keys of a window: which key-ups reach the game, and what a lost window releases.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "windows/shared/held_keys.h"

namespace kelmora::test {
namespace {

// Plays scripts of key-downs, key-ups and window losses through a fresh HeldKeys and compares the
// codes that come out with an expected list. An ordinary key-up counts only if Release accepts it,
// while ReleaseAll reports its keys through a callback; both append to one list, so their order is
// checked too.
constexpr std::int32_t J = 'J', K = 'K';

enum class Act { Down, Up, LoseWindow };
struct Step {
    Act act;
    std::int32_t code;
};
constexpr Step Down(std::int32_t code) { return {Act::Down, code}; }
constexpr Step Up(std::int32_t code) { return {Act::Up, code}; }
// The 0 is filler: KeyUpsOf reads no code for this act.
constexpr Step kLoseWindow{Act::LoseWindow, 0};

// The key-ups the game gets from a window that passes each key-down on.
std::vector<std::int32_t> KeyUpsOf(const std::vector<Step>& steps) {
    HeldKeys keys;
    std::vector<std::int32_t> ups;
    for (const Step& step : steps) {
        switch (step.act) {
            case Act::Down: keys.Press(step.code); break;
            case Act::Up:
                // Release must forget the key as it accepts it: in Down(K), Up(K), Up(K) the
                // second Up adds nothing.
                if (keys.Release(step.code)) ups.push_back(step.code);
                break;
            // J is both pressed first and the lower code in these cases, so they don't tell press
            // order from code order.
            case Act::LoseWindow: keys.ReleaseAll([&ups](std::int32_t code) { ups.push_back(code); }); break;
        }
    }
    return ups;
}

TEST(HeldKeys, EachKeyDownHereGetsOneKeyUp) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::int32_t> keyUps;
    };
    // Cut to 16 bits, -1 and 0x10000 would become 0xFFFF and 0, so the last row also catches a
    // narrowing conversion.
    const Case cases[] = {
        {"a press and its release", {Down(K), Up(K)}, {K}},
        {"a key-up of a key pressed in another window", {Up(K)}, {}},
        {"a second key-up", {Down(K), Up(K), Up(K)}, {K}},
        {"auto-repeat: key-downs, then one key-up", {Down(K), Down(K), Down(K), Up(K)}, {K}},
        {"two keys released in the other order", {Down(J), Down(K), Up(K), Up(J)}, {K, J}},
        {"a lost window releases each held key once", {Down(J), Down(K), Down(K), kLoseWindow}, {J, K}},
        {"a lost window releases no key already up", {Down(J), Down(K), Up(J), kLoseWindow}, {J, K}},
        {"the real release after a lost window", {Down(K), kLoseWindow, Up(K)}, {K}},
        {"a second lost window", {Down(K), kLoseWindow, kLoseWindow}, {K}},
        {"a new press after a lost window", {Down(K), kLoseWindow, Down(K), Up(K)}, {K, K}},
        {"nothing held", {kLoseWindow}, {}},
        {"the lowest and the highest code", {Down(0), Down(0xFFFF), kLoseWindow}, {0, 0xFFFF}},
        {"codes beyond 16 bits are never held", {Down(-1), Down(0x10000), Up(-1), Up(0x10000), kLoseWindow}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyUpsOf(c.steps), c.keyUps);
    }
}

}  // namespace
}  // namespace kelmora::test
