// Scoring, combos and levels.

#include <cstddef>
#include <limits>
#include <string>

#include "game/frmOnePlayer.h"
#include "game/number_text.h"
#include "game/scoring_tables.h"

namespace kelmora {

namespace {
constexpr std::int64_t kBillion = 1'000'000'000;

// The multiplier of every award at the current level.
std::int64_t LevelMultiplier(std::int32_t level) { return std::int64_t{level} + 2; }

// A row fallen under gravity, and one fallen while the soft-drop key is held.
constexpr std::int32_t kDropPoints = 1;
constexpr std::int32_t kSoftDropPoints = 5;
}  // namespace

void frmOnePlayer::AddDropPoints() { AddScore(SoftDrop ? kSoftDropPoints : kDropPoints); }

void frmOnePlayer::AddScore(std::int64_t points) {
    // Choice: the score is summed in 64 bits and every whole billion is carried, so no award,
    // however large, overflows or is lost; Score stays below one billion (docs/decisions.md, 7).
    const std::int64_t total = std::int64_t{Score} + LevelMultiplier(Level) * points;
    const std::int64_t billions = std::int64_t{ScoreBillions} + total / kBillion;
    Score = static_cast<std::int32_t>(total % kBillion);
    ScoreBillions = static_cast<std::int32_t>(
        billions < std::numeric_limits<std::int32_t>::max() ? billions : std::numeric_limits<std::int32_t>::max());
    RefreshScore();
}

void frmOnePlayer::ScoreLines(std::int32_t rows) {
    LinesCleared += rows;
    ++ComboCount;

    // Both messages show what AddScore adds, at the level in force before any level-up below.
    const ClearReward& reward = kClearRewards[static_cast<std::size_t>(rows - 1)];
    AddScore(reward.basePoints);
    m_window.labels[lblScoring(0)].SetCaption(std::string{reward.prefix} +
                                              GroupThousands(LevelMultiplier(Level) * reward.basePoints) +
                                              std::string{reward.suffix});
    ComboWeight += reward.weight;

    if (ComboCount >= 2) {
        const std::int64_t bonus = std::int64_t{ComboCount} * kComboPoints * ComboWeight;
        AddScore(bonus);
        m_window.labels[lblScoring(1)].SetCaption(CountText(ComboCount) + "-hit combo - " +
                                                  GroupThousands(LevelMultiplier(Level) * bonus));
    }

    m_window.labels[lblLines].SetCaption(CountText(LinesCleared));

    if (LinesCleared >= NextLevelAt) {
        ++Level;
        m_window.labels[lblLevel].SetCaption(CountText(Level));
        NextLevelAt += kLinesPerLevel;
        ApplyLevel();
    }
}

void frmOnePlayer::ApplyLevel() {
    if (Level > kMaxLevel) Level = kMaxLevel;
    if (Level >= 1) DropInterval = DropIntervalForLevel(Level);
    m_window.timDrop.SetInterval(DropInterval);
    ApplyTheme();
}

}  // namespace kelmora
