#pragma once
// The one place where a colour word becomes a Qt colour; window_layer/colour_word.h resolves system
// colours.

#include <QColor>
#include <QRgb>

#include "window_layer/colour_word.h"

namespace kelmora {

// Red is in the word's low byte, the reverse of QRgb.
QRgb ToQRgb(ColourWord word);
QColor ToQColor(ColourWord word);

}  // namespace kelmora
