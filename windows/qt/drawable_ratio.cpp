#include "windows/qt/drawable_ratio.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/well_geometry.h"
#include "window_layer/layout.h"

namespace kelmora {

namespace {
// Qt makes an X11 window at most 32767 device pixels a side (X11's coordinates are 16 bits) and
// draws a larger one only in part, if at all.
constexpr double kLargestSide = 32767;
constexpr double kLargestRatio = kLargestSide * kTwipsPerPixel / kClientWidthTwips;  // about 41.37
// A row of the well is its lower side (26 rows of about 19 logical pixels; columns are 24).
constexpr double kSmallestRatio = kTwipsPerPixel / (kWellHeight / 26);  // about 0.0527

// Qt reads QT_SCALE_FACTOR as a number, leading and trailing blanks allowed, or ignores it.
bool ReadsAsNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(name) + "=" + value : std::string(name) + " not set";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
}  // namespace

RatioFault FaultOfRatio(double ratio) {
    if (!(ratio > 0)) return RatioFault::NotAboveZero;  // nan too
    if (ratio < kSmallestRatio) return RatioFault::CellBelowOnePixel;
    if (ratio > kLargestRatio) return RatioFault::PastLargestSide;  // infinity too
    return RatioFault::None;
}

std::string RatioFaultLine(RatioFault fault, double ratio) {
    // The ends rounded inwards, so that both are ratios the window is drawn at.
    const std::string range = "the window is drawn at device pixel ratios from " +
                              Number(std::ceil(kSmallestRatio * 1000) / 1000) + " to " +
                              Number(std::floor(kLargestRatio * 100) / 100) + "\n";
    std::string settings = Setting("QT_SCALE_FACTOR");
    if (std::getenv("QT_SCREEN_SCALE_FACTORS") != nullptr) settings += ", " + Setting("QT_SCREEN_SCALE_FACTORS");
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    double value = 0;
    switch (fault) {
        case RatioFault::NotAboveZero:
            // Qt multiplies the screen's own ratio by the factor as it is; the screen's is above 0.
            if (factor != nullptr && ReadsAsNumber(factor, value) && !(value > 0))
                return "kelmora: QT_SCALE_FACTOR=" + std::string(factor) + " is not a number above 0; " + range;
            return "kelmora: the device pixel ratio " + Number(ratio) + " is not a number above 0 (" + settings +
                   "); " + range;
        case RatioFault::CellBelowOnePixel:
            return "kelmora: at a device pixel ratio of " + Number(ratio) + " (" + settings +
                   ") a cell of the well would be smaller than one device pixel; " + range;
        case RatioFault::PastLargestSide:
            return "kelmora: the window cannot be drawn at a device pixel ratio of " + Number(ratio) + " (" + settings +
                   "), as Qt shows at most " + Number(kLargestSide) + " device pixels a side; " + range;
        case RatioFault::None: break;
    }
    return {};
}

}  // namespace kelmora
