#include "display/qt/colours.h"

namespace kelmora {

namespace {
constexpr ColourWord kSystemColourFlag = 0x80000000u;
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// The standard appearance of the system colours the design uses; any others resolve to black.
QRgb SystemColour(ColourWord index) {
    switch (index) {
        case 0x09:  // text of an active title bar
        case 0x0E:  // text of a highlighted item
            return kWhite;
        default:  // 0x08 window text, 0x12 button text
            return kBlack;
    }
}
}  // namespace

QRgb ToQRgb(ColourWord word) {
    if ((word & kSystemColourFlag) != 0) return SystemColour(word & 0xFFu);
    return qRgb(static_cast<int>(word & 0xFFu), static_cast<int>((word >> 8) & 0xFFu),
                static_cast<int>((word >> 16) & 0xFFu));
}

QColor ToQColor(ColourWord word) { return QColor::fromRgb(ToQRgb(word)); }

}  // namespace kelmora
