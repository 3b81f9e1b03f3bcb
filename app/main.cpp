// Kelmora: one window, which owns the game; nothing moves until the player clicks Start.

#include <QApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/no_display.h"
#include "window_layer/kelmora_version.h"
#include "windows/qt/qt_game_window.h"
#include "windows/qt/window_icon.h"

namespace {

// The help or the version on stdout. Output that cannot be written (a full disk, a closed
// stdout) is an error, not a silent success.
int WriteOut(const std::string& text, const char* what) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "kelmora: cannot write the %s to standard output: %s\n", what, std::strerror(errno));
    return kelmora::kExitNoOutput;
}

}  // namespace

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
        case kelmora::CommandLine::Action::Help: return WriteOut(command.text, "help");
        case kelmora::CommandLine::Action::Version: return WriteOut(command.text, "version");
        case kelmora::CommandLine::Action::Error:
            std::fprintf(stderr, "%s", command.text.c_str());
            return kelmora::kExitUsage;
        case kelmora::CommandLine::Action::Play: break;
    }

#ifdef SIGPIPE
    // A write to an X server that has just gone away would end the game by SIGPIPE, before Qt
    // sees the broken connection, says so and exits with 1. Set only now: --help into a closed
    // pipe still ends quietly, as other tools do.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    kelmora::NoDisplayExit noDisplay(command);
    QApplication app(argc, argv);
    if (!noDisplay.ScreenFound()) return kelmora::kExitNoDisplay;
    noDisplay.Release();
    // If the X server or the compositor goes away later, Qt says so and exits with 1 itself.

    // Lets docks match the window to the installed launcher entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELMORA_APP_ID));
    kelmora::QtGameWindow window;
    kelmora::SetWindowIconAfterFirstPaint(window);
    window.show();
    return QApplication::exec();
}
