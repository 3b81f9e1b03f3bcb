#pragma once
// The rewards for cleared rows and the falling speed of each level.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelmora {

struct ClearReward {
    std::int32_t basePoints, weight;
    std::string_view prefix, suffix;
};
// By the number of rows one lock completed, 1..4.
inline constexpr std::array<ClearReward, 4> kClearRewards{{
    {300, 1, "Single - ", ""},
    {800, 3, "Double - ", ""},
    {2500, 8, "Triple - ", ""},
    {10000, 20, "*** Quadruple - ", " ***"},
}};

inline constexpr std::int32_t kLinesPerLevel = 8;
inline constexpr std::int32_t kMaxLevel = 999999;
inline constexpr std::int32_t kStartDropIntervalMs = 1000;
inline constexpr std::int32_t kSoftDropIntervalMs = 1;
inline constexpr std::int32_t kComboPoints = 100;

// Gravity by level, from level 1; level 0 keeps the interval that Start set.
inline constexpr std::array<std::int32_t, 23> kDropIntervalMs{
    800, 700, 600, 500, 450, 400, 350, 300, 250, 225, 200, 175, 150, 140, 130, 120, 110, 100, 90, 80, 70, 60, 50};
constexpr std::int32_t DropIntervalForLevel(std::int32_t level) {  // level >= 1
    if (level >= 30) return 30;
    if (level >= 24) return 40;
    return kDropIntervalMs[static_cast<std::size_t>(level - 1)];
}

}  // namespace kelmora
