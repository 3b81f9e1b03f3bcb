#pragma once
// The game's own icon for its window, the same artwork the launcher entry shows.

#include <QIcon>
#include <array>

namespace kelmora {

// The sizes rendered from packaging/icons/org.kelmora.Kelmora.svg, as the build lists them.
inline constexpr std::array kWindowIconSizes{KELMORA_ICON_SIZES};

// Built from the PNGs compiled into the executable, one per size, so that the title bar and the
// task switcher pick a sharp one and the game needs no SVG support at run time.
QIcon WindowIcon();

}  // namespace kelmora
