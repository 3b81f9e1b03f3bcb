#pragma once
// ctlSport: one slanted segment digit drawn from nine straight lines. It shows a digit 0..9,
// the thousands separator (10), all segments (100) or nothing. It knows nothing of the game.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "window_layer/colour_word.h"

namespace kelmora {

// Names in the order of the segment table; the glyph table and the recolouring order refer to them.
enum class SegmentName : std::size_t {
    top,
    topright,
    botright,
    bottom,
    botleft,
    topleft,
    center,
    topcenter,
    botcenter
};
inline constexpr std::size_t kSegmentCount = 9;

struct SegmentLine {
    float X1, Y1, X2, Y2;  // twips from the control's top-left corner, y downward
    ColourWord BorderColor;
    bool Visible;
};

// What the control tells the window that hosts it.
class SportHost {
public:
    // A stored property changed: "Number", "BackColor" or "ForeColor".
    virtual void PropertyChanged(std::string_view name) = 0;
    // The control's picture (background, segment visibility or colour) changed.
    virtual void Repaint() = 0;

protected:
    ~SportHost() = default;
};

class ctlSport {
public:
    // Defaults of the stored properties.
    static constexpr float kDefaultNumber = -1.0f;
    static constexpr ColourWord kDefaultBackColor = 0x00000000;
    static constexpr ColourWord kDefaultForeColor = 0x0000FFFF;

    // What a window's layout stores for one instance; what it leaves out reads as the default.
    struct StoredProperties {
        float Number = kDefaultNumber;
        ColourWord BackColor = kDefaultBackColor;
        ColourWord ForeColor = kDefaultForeColor;
    };

    ctlSport();

    void SetHost(SportHost* host) { m_host = host; }

    void Refresh();
    std::int32_t Number() const;
    void SetNumber(std::int32_t n);
    ColourWord BackColor() const { return m_backColor; }
    void SetBackColor(ColourWord colour);
    ColourWord ForeColor() const { return m_foreColor; }
    void SetForeColor(ColourWord colour);

    // Events of the control itself.
    void UserControl_Resize(float widthTwips, float heightTwips);
    void UserControl_ReadProperties(const StoredProperties& stored);

    const std::array<SegmentLine, kSegmentCount>& Segments() const { return m_segments; }
    const SegmentLine& Segment(SegmentName name) const { return m_segments[static_cast<std::size_t>(name)]; }

private:
    float m_number;
    ColourWord m_backColor;
    ColourWord m_foreColor;
    std::array<SegmentLine, kSegmentCount> m_segments;
    SportHost* m_host = nullptr;
};

}  // namespace kelmora
