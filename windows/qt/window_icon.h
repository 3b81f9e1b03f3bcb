#pragma once
// The game's own icon for its window, the same artwork the launcher entry shows.

#include <QIcon>
#include <array>

class QWidget;

namespace kelmora {

// The sizes rendered from packaging/icons/org.kelmora.Kelmora.svg, as the build lists them.
inline constexpr std::array kWindowIconSizes{KELMORA_ICON_SIZES};

// Built from the PNGs compiled into the executable, one per size, so that the title bar and the
// task switcher pick a sharp one and the game needs no SVG support at run time.
QIcon WindowIcon();

// Gives the application its icon once the window's first frame is on the screen. Choice: the
// first frame does not show the icon, and decoding seven PNGs and handing them to the window
// system took about a tenth of the start-up; a window manager shows the icon when it arrives.
void SetWindowIconAfterFirstPaint(QWidget& window);

}  // namespace kelmora
