// Kelmora: one window, which owns the game; nothing moves until the player clicks Start.

#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/no_display.h"
#include "display/qt/qt_game_window.h"
#include "display/qt/window_icon.h"
#include "kelmora_version.h"

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("kelmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELMORA_VERSION));
    // With the application name, the reverse of this domain is the launcher entry's id.
    QCoreApplication::setOrganizationDomain(QStringLiteral("kelmora.org"));

    // Read before QApplication, which needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const kelmora::CommandLine command = kelmora::ReadCommandLine(arguments);
    switch (command.action) {
        case kelmora::CommandLine::Action::Help:
        case kelmora::CommandLine::Action::Version: std::printf("%s", command.text.c_str()); return 0;
        case kelmora::CommandLine::Action::Error:
            std::fprintf(stderr, "%s", command.text.c_str());
            return kelmora::kExitUsage;
        case kelmora::CommandLine::Action::Play: break;
    }

    kelmora::NoDisplayExit noDisplay(command);
    QApplication app(argc, argv);
    noDisplay.Release();
    // If the X server or the compositor goes away later, Qt says so and exits with 1 itself.

    // Lets docks match the window to the installed launcher entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELMORA_APP_ID));
    kelmora::QtGameWindow window;
    kelmora::SetWindowIconAfterFirstPaint(window);
    window.show();
    return QApplication::exec();
}
