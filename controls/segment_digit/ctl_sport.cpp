#include "controls/segment_digit/ctl_sport.h"

#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace kelmora {
namespace {

using enum SegmentName;

inline constexpr double kDesignSize = 1320.0;  // the box the end points are drawn in, in twips, both ways
inline constexpr ColourWord kDesignSegmentColour = 0x80000009;
inline constexpr ColourWord kDesignBackColour = 0x80000008;
inline constexpr ColourWord kDesignForeColour = 0x8000000E;

struct DesignLine {
    double x1, y1, x2, y2;
};
// End points in the control's own 1320-twip drawing box, in SegmentName order. Every upright stroke leans 240 left per
// 600 down.
inline constexpr std::array<DesignLine, kSegmentCount> kDesignLines{{
    {1260, 60, 540, 60},     // top
    {1260, 60, 1020, 660},   // topright
    {1020, 660, 780, 1260},  // botright
    {780, 1260, 60, 1260},   // bottom
    {300, 660, 60, 1260},    // botleft
    {540, 60, 300, 660},     // topleft
    {1020, 660, 300, 660},   // center
    {900, 60, 660, 660},     // topcenter
    {660, 660, 420, 1260},   // botcenter
}};

constexpr bool UprightStrokesLeanAlike() {
    for (const DesignLine& line : kDesignLines) {
        if (line.y1 != line.y2 && (line.x1 - line.x2) * 600 != (line.y2 - line.y1) * 240) return false;
    }
    return true;
}
static_assert(UprightStrokesLeanAlike(), "a stroke that leans differently breaks the slant");

using SegmentMask = std::uint16_t;
constexpr SegmentMask Mask(std::initializer_list<SegmentName> names) {
    SegmentMask mask = 0;
    for (const SegmentName name : names) mask |= static_cast<SegmentMask>(1u << static_cast<std::size_t>(name));
    return mask;
}

struct Glyph {
    float number;
    SegmentMask shown;
};
// Every value in no row, such as -1, 2.5 or 11, shows nothing.
inline constexpr std::array<Glyph, 12> kGlyphs{{
    {0.0f, Mask({top, topright, botright, bottom, botleft, topleft})},
    {1.0f, Mask({topcenter, botcenter})},
    {2.0f, Mask({top, topright, center, botleft, bottom})},
    {3.0f, Mask({top, topright, center, botright, bottom})},
    {4.0f, Mask({topleft, center, topright, botright})},
    {5.0f, Mask({top, topleft, center, botright, bottom})},
    {6.0f, Mask({top, topleft, center, botleft, botright, bottom})},
    {7.0f, Mask({top, topright, botright})},
    {8.0f, Mask({top, topleft, topright, center, botleft, botright, bottom})},
    {9.0f, Mask({top, topleft, topright, center, botright, bottom})},
    {10.0f, Mask({botcenter})},
    {100.0f, Mask({top, topright, botright, bottom, botleft, topleft, center, topcenter, botcenter})},
}};
static_assert(std::popcount(kGlyphs[8].shown) == 7, "8 lights the whole outer digit");
static_assert(kGlyphs[8].shown == kGlyphs[0].shown + Mask({center}), "8 is 0 with the middle bar");
static_assert(std::popcount(kGlyphs[11].shown) == kSegmentCount, "100 lights all nine");

// ForeColor recolours in this order, not in SegmentName order.
inline constexpr std::array<SegmentName, kSegmentCount> kRecolourOrder{top,     bottom,   center,    topleft,  topright,
                                                                       botleft, botright, botcenter, topcenter};

SegmentMask GlyphSegments(float number) {
    // Exact comparison on purpose: 2.5 and 11 are no glyph, and -0 is the 0 glyph as well.
    for (const Glyph& glyph : kGlyphs) {
        if (number == glyph.number) return glyph.shown;
    }
    return 0;
}

float Scaled(double design, float size) { return static_cast<float>(design / kDesignSize * static_cast<double>(size)); }

}  // namespace

ctlSport::ctlSport()
    : m_number(kDefaultNumber), m_backColor(kDesignBackColour), m_foreColor(kDesignForeColour), m_segments() {
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        const DesignLine& line = kDesignLines[i];
        m_segments[i] =
            SegmentLine{static_cast<float>(line.x1), static_cast<float>(line.y1), static_cast<float>(line.x2),
                        static_cast<float>(line.y2), kDesignSegmentColour,        true};
    }
}

void ctlSport::Refresh() {
    const SegmentMask shown = GlyphSegments(m_number);
    for (std::size_t i = 0; i < kSegmentCount; ++i) m_segments[i].Visible = (shown >> i & 1u) != 0;
    if (m_host != nullptr) m_host->Repaint();
}

std::int32_t ctlSport::Number() const {
    // nearbyint under the default rounding mode: halves go to even, so a stored 2.5 reads 2.
    const double rounded = std::nearbyint(static_cast<double>(m_number));
    // Choice: a stored value outside the 32-bit range saturates and NaN reads 0, where a bare
    // conversion would be undefined.
    if (std::isnan(rounded)) return 0;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(kMin)) return kMin;
    if (rounded >= static_cast<double>(kMax)) return kMax;
    return static_cast<std::int32_t>(rounded);
}

void ctlSport::SetNumber(std::int32_t n) {
    // Compared in double, where every int32 is exact: a stored 2.5 differs from 2 and is replaced.
    if (static_cast<double>(n) == static_cast<double>(m_number)) return;
    m_number = static_cast<float>(n);
    if (m_host != nullptr) m_host->PropertyChanged("Number");
    Refresh();
}

void ctlSport::SetBackColor(ColourWord colour) {
    m_backColor = colour;
    if (m_host != nullptr) {
        m_host->Repaint();
        m_host->PropertyChanged("BackColor");
    }
}

void ctlSport::SetForeColor(ColourWord colour) {
    m_foreColor = colour;
    for (const SegmentName name : kRecolourOrder) m_segments[static_cast<std::size_t>(name)].BorderColor = colour;
    Refresh();
    if (m_host != nullptr) m_host->PropertyChanged("ForeColor");
}

void ctlSport::UserControl_Resize(float widthTwips, float heightTwips) {
    // Each axis scales by its own size, so a control that is not square stretches its digit.
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        const DesignLine& line = kDesignLines[i];
        SegmentLine& segment = m_segments[i];
        segment.X1 = Scaled(line.x1, widthTwips);
        segment.Y1 = Scaled(line.y1, heightTwips);
        segment.X2 = Scaled(line.x2, widthTwips);
        segment.Y2 = Scaled(line.y2, heightTwips);
    }
    if (m_host != nullptr) m_host->Repaint();
}

void ctlSport::UserControl_ReadProperties(const StoredProperties& stored) {
    // The colours are set directly, not through SetForeColor, and there is no Refresh: the
    // segments keep their own colour (white) and visibility until a property is written.
    m_number = stored.Number;
    m_backColor = stored.BackColor;
    m_foreColor = stored.ForeColor;
    if (m_host != nullptr) m_host->Repaint();
}

}  // namespace kelmora
