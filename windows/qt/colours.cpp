/*
 * Both conversions resolve the word first, then repack its low three bytes; the result is opaque.
 */
#include "windows/qt/colours.h"

namespace kelmora {

QRgb ToQRgb(ColourWord word) {
    const ColourWord rgb = ResolvedColour(word);
    return qRgb(static_cast<int>(rgb & 0xFFu), static_cast<int>((rgb >> 8) & 0xFFu),
                static_cast<int>((rgb >> 16) & 0xFFu));
}

QColor ToQColor(ColourWord word) { return QColor::fromRgb(ToQRgb(word)); }

}  // namespace kelmora
