// Applying the level's colours to the window, its labels and the score row.

#include "game/theme.h"
#include "controls/segment_digit/ctl_sport.h"
#include "game/frmOnePlayer.h"

namespace kelmora {

void frmOnePlayer::ApplyTheme() {
    const LevelColours& colours = ColoursOfLevel(Level);
    LevelBackColor = colours.back;
    m_window.surface.SetBackColor(LevelBackColor);
    PreviewShown = false;  // the new background covered it
    for (std::size_t i = 0; i < m_window.ctlScore.size(); ++i) {
        m_window.ctlScore[i].SetBackColor(LevelBackColor);
        m_window.ctlScore[i].SetForeColor(colours.fore);
    }
    // The foreground lives in the digits; everything else takes it from the units digit.
    const ColourWord fore = m_window.ctlScore[0].ForeColor();
    for (std::size_t j = 0; j < m_window.ctlScoreComma.size(); ++j) {
        m_window.ctlScoreComma[j].SetBackColor(LevelBackColor);
        m_window.ctlScoreComma[j].SetForeColor(fore);
    }
    // Every label of the window follows the level.
    for (const LabelLayout& layout : kLabels) {
        m_window.labels[layout.id].SetBackColor(LevelBackColor);
        m_window.labels[layout.id].SetForeColor(fore);
    }
}

}  // namespace kelmora
