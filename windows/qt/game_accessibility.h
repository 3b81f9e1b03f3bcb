#pragma once
// What assistive technology (a screen reader, a switch) reads of the game window, through Qt's
// accessibility interfaces: the window as a frame with the game's title, the Start button and
// the labels as Qt gives them, the score row as one element whose text is the row as shown, and
// the well as a named picture. Qt asks for these interfaces only while an assistive technology
// is running, so a game without one does none of this work.

namespace kelmora {

// Makes Qt use the game's interfaces for its window; once is enough, more calls do nothing.
void InstallGameAccessibility();

}  // namespace kelmora
