// Kelmora: one window, one game object; nothing moves until the player clicks Start.

#include <QApplication>

#include "display/qt/qt_game_window.h"
#include "display/qt/window_icon.h"
#include "engine/frmOnePlayer.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lets docks match the window to the installed launcher entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelmora.Kelmora"));
    kelmora::QtGameWindow window;
    kelmora::SetWindowIconAfterFirstPaint(window);
    kelmora::frmOnePlayer form{window.Layer()};
    window.Attach(form);
    window.show();
    return QApplication::exec();
}
