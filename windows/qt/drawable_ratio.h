#pragma once
// The device pixel ratios the Qt window can be drawn at, and the line that says why it cannot be
// drawn at another.

#include <string>

namespace kelmora {

enum class RatioFault {
    None,
    NotAboveZero,       // no number, or none above 0: Qt gives the window no size at all
    CellBelowOnePixel,  // a cell of the well would be smaller than one device pixel
    PastLargestSide,    // the window would pass the 32767 device pixels a side of Qt's windows
};

RatioFault FaultOfRatio(double ratio);

// One line for stderr, ending in a newline: what is wrong at `ratio` (whose fault is not None),
// with the scale settings as the environment has them, and the ratios the window is drawn at.
std::string RatioFaultLine(RatioFault fault, double ratio);

}  // namespace kelmora
