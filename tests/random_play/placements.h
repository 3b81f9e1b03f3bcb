#pragma once
// What every orientation of every kind looks like, written out cell by cell at the spawn
// position, so that the driver knows the pieces without asking the game's rotation tables.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelmora::random_play {

struct PlacedCell {
    std::int32_t x, y;
};
using Placement = std::array<PlacedCell, 4>;

inline constexpr std::array<std::int32_t, 7> kOrientationCounts{2, 2, 4, 4, 4, 1, 2};

// By kind 1..7 and orientation 1..4, cells 1..4 in the game's order; orientation 1 is the spawn.
inline constexpr std::array<std::array<Placement, 4>, 7> kPlacements{{
    {{{{{5, 24}, {5, 25}, {4, 25}, {4, 26}}}, {{{3, 24}, {4, 24}, {4, 25}, {5, 25}}}}},
    {{{{{5, 26}, {5, 25}, {4, 25}, {4, 24}}}, {{{3, 25}, {4, 25}, {4, 24}, {5, 24}}}}},
    {{{{{4, 25}, {5, 25}, {6, 25}, {6, 26}}},
      {{{5, 26}, {5, 25}, {5, 24}, {6, 24}}},
      {{{6, 25}, {5, 25}, {4, 25}, {4, 24}}},
      {{{5, 24}, {5, 25}, {5, 26}, {4, 26}}}}},
    {{{{{4, 26}, {4, 25}, {5, 25}, {6, 25}}},
      {{{5, 26}, {4, 26}, {4, 25}, {4, 24}}},
      {{{6, 24}, {6, 25}, {5, 25}, {4, 25}}},
      {{{5, 24}, {6, 24}, {6, 25}, {6, 26}}}}},
    {{{{{4, 25}, {5, 25}, {5, 26}, {6, 25}}},
      {{{5, 26}, {5, 25}, {6, 25}, {5, 24}}},
      {{{6, 25}, {5, 25}, {5, 24}, {4, 25}}},
      {{{5, 24}, {5, 25}, {4, 25}, {5, 26}}}}},
    {{{{{4, 25}, {5, 25}, {4, 26}, {5, 26}}}}},
    {{{{{3, 25}, {4, 25}, {5, 25}, {6, 25}}}, {{{5, 26}, {5, 25}, {5, 24}, {5, 23}}}}},
}};

constexpr const Placement& PlacementOf(std::int32_t kind, std::int32_t orientation) {
    return kPlacements[static_cast<std::size_t>(kind - 1)][static_cast<std::size_t>(orientation - 1)];
}
constexpr std::int32_t OrientationCount(std::int32_t kind) {
    return kOrientationCounts[static_cast<std::size_t>(kind - 1)];
}

}  // namespace kelmora::random_play
