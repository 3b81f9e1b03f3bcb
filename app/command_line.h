#pragma once
// The command line, read before anything needs a display.

#include <QStringList>
#include <string>

namespace kelmora {

// Exit statuses besides 0 (a game window closed, or --help or --version). Choice: 2 for a
// wrong command line, as the shell's builtins and most Unix tools use it, so that a script can
// tell it from the missing display, whose 1 Qt itself gives when the display goes away.
inline constexpr int kExitNoDisplay = 1;  // no display could be opened, or it went away
inline constexpr int kExitNoOutput = 1;   // the help or the version could not be written
inline constexpr int kExitUsage = 2;      // a wrong option or argument

struct CommandLine {
    enum class Action { Play, Help, Version, Error };
    Action action = Action::Play;
    std::string text;  // what to print: the help, the version line or the error line
    // The values of Qt's -platform and -display, if given, for the message when no display opens.
    std::string qtPlatform;
    std::string qtDisplay;
};

// Reads the arguments (the program's name first). Qt's own options are left for QApplication.
CommandLine ReadCommandLine(const QStringList& arguments);

}  // namespace kelmora
