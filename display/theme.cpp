// Applying the level's colours to the window, its labels and the score row.

#include "controls/segment_digit/ctl_sport.h"
#include "display/theme.h"
#include "engine/frmOnePlayer.h"

namespace kelmora {

void frmOnePlayer::ApplyTheme() {
    const LevelColours& colours = ColoursOfLevel(Level);
    LevelBackColor = colours.back;
    surface.SetBackColor(LevelBackColor);
    for (Label* label : {&lblLines, &lblLevel, &lblLineLabel, &lblLevelLabel, &lblNext}) label->SetBackColor(LevelBackColor);
    for (std::size_t i = 0; i < ctlScore.size(); ++i) {
        ctlScore[i].SetBackColor(LevelBackColor);
        ctlScore[i].SetForeColor(colours.fore);
    }
    // The foreground lives in the digits; everything else takes it from the units digit.
    for (std::size_t j = 0; j < ctlScoreComma.size(); ++j) {
        ctlScoreComma[j].SetBackColor(LevelBackColor);
        ctlScoreComma[j].SetForeColor(ctlScore[0].ForeColor());
    }
    for (std::size_t j = 0; j < lblScoring.size(); ++j) {
        lblScoring[j].SetBackColor(LevelBackColor);
        lblScoring[j].SetForeColor(ctlScore[0].ForeColor());
    }
    for (Label* label : {&lblLineLabel, &lblLines, &lblLevel, &lblLevelLabel, &lblNext})
        label->SetForeColor(ctlScore[0].ForeColor());
}

}  // namespace kelmora
