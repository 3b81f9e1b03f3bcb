// The device pixel ratios the Qt window is drawn at: above 0, a row of the well (7400 / 26 twips,
// 18.97 logical pixels) at least one device pixel high, and the window (792 logical pixels
// across) at most 32767 device pixels wide.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "windows/qt/drawable_ratio.h"

namespace kelmora {

// For gtest's messages.
void PrintTo(RatioFault fault, std::ostream* out) {
    constexpr const char* kNames[] = {"None", "NotAboveZero", "CellBelowOnePixel", "PastLargestSide"};
    *out << kNames[static_cast<int>(fault)];
}

namespace {

struct RatioCase {
    const char* name;
    double ratio;
    RatioFault fault;
};
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr RatioCase kRatioCases[] = {
    {"not a number", std::numeric_limits<double>::quiet_NaN(), RatioFault::NotAboveZero},
    {"minus infinity", -kInfinity, RatioFault::NotAboveZero},
    {"minus one", -1, RatioFault::NotAboveZero},
    {"negative zero", -0.0, RatioFault::NotAboveZero},
    {"zero", 0, RatioFault::NotAboveZero},
    {"the smallest number above 0", std::numeric_limits<double>::denorm_min(), RatioFault::CellBelowOnePixel},
    {"0.01: a row of 0.19 device pixels", 0.01, RatioFault::CellBelowOnePixel},
    {"0.0527: a row of 0.99995 device pixels", 0.0527, RatioFault::CellBelowOnePixel},
    {"0.05271: a row of 1.0001 device pixels", 0.05271, RatioFault::None},
    {"1", 1, RatioFault::None},
    {"41.37: 32765 device pixels across", 41.37, RatioFault::None},
    {"41.38: 32773 device pixels across", 41.38, RatioFault::PastLargestSide},
    {"infinity", kInfinity, RatioFault::PastLargestSide},
};

TEST(DrawableRatio, FaultFollowsTheRatio) {
    for (const RatioCase& c : kRatioCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FaultOfRatio(c.ratio), c.fault);
    }
}

}  // namespace
}  // namespace kelmora
