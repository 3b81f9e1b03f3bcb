#include "controls/segment_digit/ctl_sport.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using kelmora::ctlSport;
using kelmora::kSegmentCount;
using kelmora::SegmentLine;
using kelmora::SegmentName;
using enum kelmora::SegmentName;

using Segments = std::array<SegmentLine, kSegmentCount>;
using SegmentSet = std::uint16_t;

// Looked up by segment index in Names and in the traces, so the order has to match that of the
// control's Segments().
constexpr std::array<std::string_view, kSegmentCount> kNames{"top",     "topright", "botright",  "bottom",   "botleft",
                                                             "topleft", "center",   "topcenter", "botcenter"};

// Each enumerator's value is used as a bit number, while VisibleSet uses the index into
// Segments(). The two sets compare correctly only as long as both number the segments alike. Nine
// segments fit the 16 bits of SegmentSet.
constexpr SegmentSet Shown(std::initializer_list<SegmentName> names) {
    SegmentSet set = 0;
    for (const SegmentName name : names) set |= static_cast<SegmentSet>(1u << static_cast<std::size_t>(name));
    return set;
}
constexpr SegmentSet kNone = 0;
constexpr SegmentSet kAll = Shown({top, topright, botright, bottom, botleft, topleft, center, topcenter, botcenter});

SegmentSet VisibleSet(const ctlSport& control) {
    SegmentSet set = 0;
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        if (control.Segments()[i].Visible) set |= static_cast<SegmentSet>(1u << i);
    }
    return set;
}

// Names rather than bits, so a failure reads like the glyph table.
std::string Names(SegmentSet set) {
    std::string text;
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        if ((set >> i & 1u) == 0) continue;
        if (!text.empty()) text += ' ';
        text += kNames[i];
    }
    return text.empty() ? "(none)" : text;
}

// Compares the floats exactly, since it serves to show that an operation left the segments
// untouched; even a rounding difference would mean they were computed again.
void ExpectSameSegments(const Segments& actual, const Segments& expected) {
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        SCOPED_TRACE(kNames[i]);
        EXPECT_EQ(actual[i].X1, expected[i].X1);
        EXPECT_EQ(actual[i].Y1, expected[i].Y1);
        EXPECT_EQ(actual[i].X2, expected[i].X2);
        EXPECT_EQ(actual[i].Y2, expected[i].Y2);
        EXPECT_EQ(actual[i].BorderColor, expected[i].BorderColor);
        EXPECT_EQ(actual[i].Visible, expected[i].Visible);
    }
}

// A control as the host's layout loads it: all nine segments still lit in their own colour (white).
void Load(ctlSport& control, float number) { control.UserControl_ReadProperties({.Number = number}); }

// Records every call with what the control showed at that moment, so tests can check order.
class RecordingHost : public kelmora::SportHost {
public:
    struct Call {
        std::string what;
        std::int32_t number;
        SegmentSet visible;
        std::uint32_t firstColour;
    };

    // Attaches itself on construction and detaches on destruction, so it must be declared after
    // the control: locals are destroyed in reverse order, and the destructor still calls SetHost
    // on the control.
    explicit RecordingHost(ctlSport& control) : m_control(control) { m_control.SetHost(this); }
    ~RecordingHost() { m_control.SetHost(nullptr); }

    void PropertyChanged(std::string_view name) override { Record("changed " + std::string(name)); }
    void Repaint() override { Record("repaint"); }

    std::vector<std::string> What() const {
        std::vector<std::string> what;
        for (const Call& call : calls) what.push_back(call.what);
        return what;
    }

    std::vector<Call> calls;

private:
    // Reads the control from inside its own callback, so each entry holds the state in the middle
    // of the write. A snapshot taken after the write could not tell whether a notice came before
    // or after the new picture.
    void Record(std::string what) {
        calls.push_back(
            {std::move(what), m_control.Number(), VisibleSet(m_control), m_control.Segments()[0].BorderColor});
    }

    ctlSport& m_control;
};

using Calls = std::vector<std::string>;

// The segments' end points, typed here by hand, independently of the control's table.
struct DesignPoints {
    // Kept in double so that the resize test can scale in double and round to float once, at the
    // end.
    double x1, y1, x2, y2;
};
constexpr std::array<DesignPoints, kSegmentCount> kDesign{{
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

TEST(SegmentDigit, StartsInItsDesignState) {
    const ctlSport control;
    EXPECT_EQ(control.Number(), -1);
    EXPECT_EQ(control.BackColor(), 0x80000008u);
    EXPECT_EQ(control.ForeColor(), 0x8000000Eu);
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        SCOPED_TRACE(kNames[i]);
        const SegmentLine& segment = control.Segments()[i];
        EXPECT_EQ(segment.X1, static_cast<float>(kDesign[i].x1));
        EXPECT_EQ(segment.Y1, static_cast<float>(kDesign[i].y1));
        EXPECT_EQ(segment.X2, static_cast<float>(kDesign[i].x2));
        EXPECT_EQ(segment.Y2, static_cast<float>(kDesign[i].y2));
        // The segments begin with a colour of their own, different from the ForeColor of
        // 0x8000000E checked above. ForeColor reaches them only once it is written.
        EXPECT_EQ(segment.BorderColor, 0x80000009u);
        EXPECT_TRUE(segment.Visible);
    }
}

struct GlyphCase {
    const char* name;
    float number;
    SegmentSet shown;
};
// Glyphs belong to exact values: 0 to 9, 10 for the lower middle stroke alone and 100 for all
// nine. The fractions and the float next above 1 show that nothing is rounded before the lookup;
// rounding would turn 2.5 into 2 and light five segments.
const GlyphCase kGlyphCases[] = {
    {"0", 0.0f, Shown({top, topright, botright, bottom, botleft, topleft})},
    {"negative zero is 0", -0.0f, Shown({top, topright, botright, bottom, botleft, topleft})},
    {"1: the middle stroke", 1.0f, Shown({topcenter, botcenter})},
    {"2", 2.0f, Shown({top, topright, center, botleft, bottom})},
    {"3", 3.0f, Shown({top, topright, center, botright, bottom})},
    {"4", 4.0f, Shown({topleft, center, topright, botright})},
    {"5", 5.0f, Shown({top, topleft, center, botright, bottom})},
    {"6", 6.0f, Shown({top, topleft, center, botleft, botright, bottom})},
    {"7", 7.0f, Shown({top, topright, botright})},
    {"8", 8.0f, Shown({top, topleft, topright, center, botleft, botright, bottom})},
    {"9", 9.0f, Shown({top, topleft, topright, center, botright, bottom})},
    {"10: the separator", 10.0f, Shown({botcenter})},
    {"100: all", 100.0f, kAll},
    {"-1: the game's blank", -1.0f, kNone},
    {"11", 11.0f, kNone},
    {"99", 99.0f, kNone},
    {"101", 101.0f, kNone},
    {"2.5 is no digit", 2.5f, kNone},
    {"just above 1", std::nextafter(1.0f, 2.0f), kNone},
    {"NaN", std::numeric_limits<float>::quiet_NaN(), kNone},
};

TEST(SegmentDigit, RefreshShowsTheGlyphOfTheStoredNumber) {
    for (const GlyphCase& c : kGlyphCases) {
        SCOPED_TRACE(c.name);
        ctlSport control;
        Load(control, c.number);
        // Loading leaves all nine segments lit, so this call has to hide the ones outside the
        // glyph as well as keep the others.
        control.Refresh();
        EXPECT_EQ(Names(VisibleSet(control)), Names(c.shown));
    }
}

TEST(SegmentDigit, WritingANumberShowsItsGlyph) {
    for (const GlyphCase& c : kGlyphCases) {
        const bool integral = std::trunc(c.number) == c.number;                   // false for NaN
        // Negative zero compares equal to 0.0f, so only its sign bit tells it apart. Skipping NaN
        // here also keeps it away from the casts to int32 below, where the conversion would be
        // undefined.
        if (!integral || (c.number == 0.0f && std::signbit(c.number))) continue;  // no int32 write gives these
        SCOPED_TRACE(c.name);
        ctlSport control;
        Load(control, 2.5f);  // equal to no integer, so every write changes the value
        RecordingHost host(control);
        control.SetNumber(static_cast<std::int32_t>(c.number));
        EXPECT_EQ(control.Number(), static_cast<std::int32_t>(c.number));
        EXPECT_EQ(Names(VisibleSet(control)), Names(c.shown));
        // The notice comes first, with the new value stored and the old picture still up.
        EXPECT_EQ(host.What(), (Calls{"changed Number", "repaint"}));
        // Stops the test before calls[0] is read from an empty log, as the EXPECT above lets it
        // run on after a failure.
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls[0].number, static_cast<std::int32_t>(c.number));
        EXPECT_EQ(host.calls[0].visible, kAll);
    }
}

// Every control starts with all nine lit, which no value below shows: a Refresh always shows.
struct WriteCase {
    const char* name;
    bool created;
    float stored;
    std::int32_t written;
    bool changes;
    SegmentSet shown;
};
// The comparison is with the stored value, not with what Number() reads: 2.5 reads as 2, yet
// writing 2 is a change. 16777217 is 2^24 + 1, which a float cannot hold; it rounds to 16777216,
// so a comparison in single precision would see no change, while in double the two differ.
// Negative zero and 0 are equal in both, so that write does nothing.
const WriteCase kWriteCases[] = {
    {"new instance written -1", true, -1.0f, -1, false, kAll},
    {"loaded 7 written 7", false, 7.0f, 7, false, kAll},
    {"loaded 100 written 100", false, 100.0f, 100, false, kAll},
    {"loaded -0 written 0", false, -0.0f, 0, false, kAll},
    {"loaded 2.5 written 2", false, 2.5f, 2, true, Shown({top, topright, center, botleft, bottom})},
    {"equal in single precision only", false, 16777216.0f, 16777217, true, kNone},
};

TEST(SegmentDigit, WritingANumberActsOnlyOnAChangeInDoublePrecision) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        ctlSport control;
        if (!c.created) Load(control, c.stored);
        RecordingHost host(control);
        control.SetNumber(c.written);
        EXPECT_EQ(host.What(), (c.changes ? Calls{"changed Number", "repaint"} : Calls{}));
        EXPECT_EQ(Names(VisibleSet(control)), Names(c.shown));
    }
}

struct ReadCase {
    const char* name;
    float stored;
    std::int32_t read;
};
// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The value just
// below a half catches rounding done by adding 0.5 in single precision, where the sum becomes 1.
// The values of ten thousand million lie outside int32 and have to stop at its limits, since a
// plain cast of them is undefined.
const ReadCase kReadCases[] = {
    {"7", 7.0f, 7},
    {"100", 100.0f, 100},
    {"-1", -1.0f, -1},
    {"2.5 to even, down", 2.5f, 2},
    {"3.5 to even, up", 3.5f, 4},
    {"-2.5 to even", -2.5f, -2},
    {"below a half", 0.49999997f, 0},
    {"above a half", 2.5000002f, 3},
    {"negative zero", -0.0f, 0},
    {"beyond the range saturates", 1.0e10f, std::numeric_limits<std::int32_t>::max()},
    {"below the range saturates", -1.0e10f, std::numeric_limits<std::int32_t>::min()},
};

TEST(SegmentDigit, NumberReadsTheNearestIntegerHalvesToEven) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        ctlSport control;
        Load(control, c.stored);
        EXPECT_EQ(control.Number(), c.read);
    }
}

struct ForeColorCase {
    const char* name;
    float stored;
    // When true, the segments outside the glyph are already hidden as the colour is written, which
    // shows that hidden segments are recoloured too. When false, the write itself has to bring up
    // the glyph from the all-lit state.
    bool refreshedFirst;
    SegmentSet shownAfter;
};
const ForeColorCase kForeColorCases[] = {
    {"digit 1 shown, seven segments hidden", 1.0f, true, Shown({topcenter, botcenter})},
    {"loaded blank, all nine still lit", -1.0f, false, kNone},
    {"loaded 7, all nine still lit", 7.0f, false, Shown({top, topright, botright})},
};

TEST(SegmentDigit, ForeColorRecoloursAllNineThenRefreshesThenNotifies) {
    constexpr std::uint32_t kColour = 0x00123456;
    for (const ForeColorCase& c : kForeColorCases) {
        SCOPED_TRACE(c.name);
        ctlSport control;
        Load(control, c.stored);
        if (c.refreshedFirst) control.Refresh();
        RecordingHost host(control);
        control.SetForeColor(kColour);
        EXPECT_EQ(control.ForeColor(), kColour);
        for (std::size_t i = 0; i < kSegmentCount; ++i) {
            SCOPED_TRACE(kNames[i]);
            EXPECT_EQ(control.Segments()[i].BorderColor, kColour);
        }
        EXPECT_EQ(Names(VisibleSet(control)), Names(c.shownAfter));
        // The order is the reverse of SetNumber's: here the repaint comes first, and the notice
        // finds the new colour and the glyph in place.
        EXPECT_EQ(host.What(), (Calls{"repaint", "changed ForeColor"}));
        ASSERT_EQ(host.calls.size(), 2u);
        EXPECT_EQ(host.calls[1].visible, c.shownAfter);
        EXPECT_EQ(host.calls[1].firstColour, kColour);
    }
}

TEST(SegmentDigit, ForeColorAlwaysRefreshesEvenWhenUnchanged) {
    ctlSport control;
    Load(control, 4.0f);
    control.SetForeColor(0x8000000E);
    control.SetForeColor(0x8000000E);
    EXPECT_EQ(Names(VisibleSet(control)), Names(Shown({topleft, center, topright, botright})));
}

TEST(SegmentDigit, BackColorLeavesGlyphAndSegmentColoursAlone) {
    ctlSport control;
    Load(control, 4.0f);
    // Gives the segments a colour other than the design one and brings up the glyph of 4, so that
    // a change to either by the BackColor write would show against the copy taken next.
    control.SetForeColor(0x00FF00FF);
    const Segments before = control.Segments();
    RecordingHost host(control);
    control.SetBackColor(0x00ABCDEF);
    EXPECT_EQ(control.BackColor(), 0x00ABCDEFu);
    EXPECT_EQ(control.ForeColor(), 0x00FF00FFu);
    ExpectSameSegments(control.Segments(), before);
    EXPECT_EQ(host.What(), (Calls{"repaint", "changed BackColor"}));
}

struct ResizeCase {
    const char* name;
    float width, height;
};
const ResizeCase kResizeCases[] = {
    {"the game's 735 x 735", 735.0f, 735.0f},
    {"twice as wide as high", 1470.0f, 735.0f},
    {"layout size", 1320.0f, 1320.0f},
    // Here single-precision arithmetic would land on other floats than double arithmetic.
    {"750 x 195", 750.0f, 195.0f},
};

TEST(SegmentDigit, ResizeScalesEachAxisByItsOwnSize) {
    for (const ResizeCase& c : kResizeCases) {
        SCOPED_TRACE(c.name);
        ctlSport control;
        Load(control, 1.0f);
        // Shows the two middle strokes first, so the check after the resize can tell that resizing
        // neither lights nor hides a segment.
        control.Refresh();
        RecordingHost host(control);
        control.UserControl_Resize(c.width, c.height);
        for (std::size_t i = 0; i < kSegmentCount; ++i) {
            SCOPED_TRACE(kNames[i]);
            const SegmentLine& segment = control.Segments()[i];
            // Divides by the design size of 1320 before multiplying, all in double, and rounds to
            // float last. The comparison is exact, so another order of these steps could end on a
            // neighbouring float. For the top stroke at 735 wide, 1260 / 1320 * 735 is about
            // 701.59.
            EXPECT_EQ(segment.X1, static_cast<float>(kDesign[i].x1 / 1320.0 * c.width));
            EXPECT_EQ(segment.Y1, static_cast<float>(kDesign[i].y1 / 1320.0 * c.height));
            EXPECT_EQ(segment.X2, static_cast<float>(kDesign[i].x2 / 1320.0 * c.width));
            EXPECT_EQ(segment.Y2, static_cast<float>(kDesign[i].y2 / 1320.0 * c.height));
            EXPECT_EQ(segment.BorderColor, 0x80000009u);
        }
        EXPECT_EQ(Names(VisibleSet(control)), Names(Shown({topcenter, botcenter})));
        EXPECT_EQ(host.What(), Calls{"repaint"});
    }
}

// Checks against written-out coordinates instead of the scaling formula of the previous test, so a
// mistake shared by that formula and the control would show here. Doubling only the width doubles
// x and leaves y alone: the top stroke's X1 goes from 701.59 to 1403.18 while its Y1 stays at
// 33.41.
TEST(SegmentDigit, ResizeAtTheGameSizeGivesTheKnownPoints) {
    struct Point {
        const char* name;
        SegmentName segment;
        float x1, y1, x2, y2;
    };
    const std::array<Point, 3> kSquare{{
        {"top", top, 701.5909f, 33.409092f, 300.68182f, 33.409092f},
        {"center", center, 567.95454f, 367.5f, 167.04546f, 367.5f},
        {"bottom", bottom, 434.31818f, 701.5909f, 33.409092f, 701.5909f},
    }};
    const std::array<Point, 3> kWide{{
        {"top", top, 1403.1818f, 33.409092f, 601.36364f, 33.409092f},
        {"center", center, 1135.9091f, 367.5f, 334.09091f, 367.5f},
        {"bottom", bottom, 868.63636f, 701.5909f, 66.818184f, 701.5909f},
    }};
    struct SizeRows {
        const char* name;
        float width, height;
        // Refers to the arrays above without copying them, so those must outlive the table of
        // sizes.
        const std::array<Point, 3>& rows;
    };
    const SizeRows kSizes[] = {{"735 x 735", 735.0f, 735.0f, kSquare}, {"1470 x 735", 1470.0f, 735.0f, kWide}};
    for (const SizeRows& size : kSizes) {
        SCOPED_TRACE(size.name);
        ctlSport control;
        control.UserControl_Resize(size.width, size.height);
        for (const Point& p : size.rows) {
            SCOPED_TRACE(p.name);
            const SegmentLine& segment = control.Segment(p.segment);
            // The x values may be up to four float steps apart, while the y values must match
            // exactly.
            EXPECT_FLOAT_EQ(segment.X1, p.x1);
            EXPECT_EQ(segment.Y1, p.y1);
            EXPECT_FLOAT_EQ(segment.X2, p.x2);
            EXPECT_EQ(segment.Y2, p.y2);
        }
    }
}

TEST(SegmentDigit, ReadPropertiesTakesStoredValuesOrDefaults) {
    struct Case {
        const char* name;
        bool number, back, fore;
        float expectNumber;
        std::uint32_t expectBack, expectFore;
    };
    const Case kCases[] = {
        {"nothing stored", false, false, false, -1.0f, 0x00000000, 0x0000FFFF},
        {"the game's layout: Number and ForeColor", true, false, true, 100.0f, 0x00000000, 0x8000000E},
        {"all three", true, true, true, 100.0f, 0x00336699, 0x8000000E},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ctlSport::StoredProperties stored;
        if (c.number) stored.Number = 100.0f;
        if (c.back) stored.BackColor = 0x00336699;
        if (c.fore) stored.ForeColor = 0x8000000E;
        ctlSport control;
        RecordingHost host(control);
        control.UserControl_ReadProperties(stored);
        EXPECT_EQ(control.Number(), static_cast<std::int32_t>(c.expectNumber));
        EXPECT_EQ(control.BackColor(), c.expectBack);
        EXPECT_EQ(control.ForeColor(), c.expectFore);
        // The segments keep their own colour (white) and stay lit until a property is written.
        for (std::size_t i = 0; i < kSegmentCount; ++i) {
            SCOPED_TRACE(kNames[i]);
            EXPECT_EQ(control.Segments()[i].BorderColor, 0x80000009u);
        }
        EXPECT_EQ(Names(VisibleSet(control)), Names(kAll));
        EXPECT_EQ(host.What(), Calls{"repaint"});
    }
}

TEST(SegmentDigit, WorksWithoutAHost) {
    ctlSport control;
    control.SetNumber(3);
    control.SetBackColor(0x00FFFFFF);
    control.SetForeColor(0x00000000);
    control.UserControl_Resize(735.0f, 735.0f);
    control.UserControl_ReadProperties({});
    control.Refresh();
    EXPECT_EQ(Names(VisibleSet(control)), "(none)");
}

}  // namespace
