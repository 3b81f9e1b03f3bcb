// The score row of segment digits.

#include "controls/segment_digit/ctl_sport.h"
#include "game/frmOnePlayer.h"

namespace kelmora {

namespace {
constexpr std::int32_t kBlank = -1;
constexpr std::int32_t kComma = 10;
}  // namespace

void frmOnePlayer::BlankScoreRow() {
    for (std::size_t j = 0; j < m_window.ctlScoreComma.size(); ++j) m_window.ctlScoreComma[j].SetNumber(kBlank);
    m_window.ctlScore[0].SetNumber(0);
    for (std::size_t n = 1; n < m_window.ctlScore.size(); ++n) m_window.ctlScore[n].SetNumber(kBlank);
}

void frmOnePlayer::RefreshScore() {
    // Choice: once a billions digit is lit, the nine places below it show their zeros and
    // both lower separators are lit, so one billion and five reads 1,000,000,005.
    const bool billions = ScoreBillions >= 1;
    m_window.ctlScoreComma[0].SetNumber(billions || Score >= 1'000 ? kComma : kBlank);
    m_window.ctlScoreComma[1].SetNumber(billions || Score >= 1'000'000 ? kComma : kBlank);
    m_window.ctlScoreComma[2].SetNumber(billions ? kComma : kBlank);

    std::int32_t place = 100;
    for (std::size_t n = 3; n-- > 0; place /= 10)
        m_window.ctlScore[9 + n].SetNumber(place > ScoreBillions ? kBlank : ScoreBillions / place % 10);
    place = 100'000'000;
    for (std::size_t n = 9; n-- > 0; place /= 10)
        m_window.ctlScore[n].SetNumber(!billions && place > Score ? kBlank : Score / place % 10);
    if (Score == 0) m_window.ctlScore[0].SetNumber(0);
}

}  // namespace kelmora
