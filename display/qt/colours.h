#pragma once
// The one place where a colour word becomes a Qt colour and system colours are resolved.

#include <QColor>
#include <QRgb>
#include <cstdint>

namespace kelmora {

// 0x00BBGGRR (red in the low byte, the reverse of QRgb), or 0x800000nn for system colour nn.
QRgb ToQRgb(std::uint32_t word);
QColor ToQColor(std::uint32_t word);

}  // namespace kelmora
