#pragma once
// The keys the game reads, as the window hands them over: the code of the upper-case letter.

#include <cstdint>

namespace kelmora {

inline constexpr std::int32_t kKeyLeft = 74;         // J
inline constexpr std::int32_t kKeyRight = 76;        // L
inline constexpr std::int32_t kKeySoftDrop = 75;     // K
inline constexpr std::int32_t kKeyRotateOther = 79;  // O
inline constexpr std::int32_t kKeyRotate = 73;       // I
inline constexpr std::int32_t kKeyPause = 80;        // P

}  // namespace kelmora
