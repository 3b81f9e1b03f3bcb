#include "app/no_display.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace kelmora {
namespace {

struct HeldMessage {
    QtMsgType type;
    const char* file;  // Qt's context points at static strings
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::vector<HeldMessage> g_held;

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(name) + "=" + value : std::string(name) + " not set";
}

[[noreturn]] void ExitWithoutDisplay() {
    std::string settings = Setting("DISPLAY") + ", " + Setting("WAYLAND_DISPLAY");
    if (std::getenv("QT_QPA_PLATFORM") != nullptr) settings += ", " + Setting("QT_QPA_PLATFORM");
    const std::string line = "kelmora: cannot open a display (" + settings +
                             "): set DISPLAY or WAYLAND_DISPLAY to a running X server or Wayland compositor, "
                             "or start kelmora inside a desktop session\n";
    std::fprintf(stderr, "%s", line.c_str());
    std::fflush(stderr);
    // Qt is half made: nothing of it is torn down, and nothing is left to flush.
    std::_Exit(kExitNoDisplay);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Choice: any fatal error while Qt opens its platform means that no display could be opened.
    if (type == QtFatalMsg) ExitWithoutDisplay();
    g_held.push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

NoDisplayExit::NoDisplayExit() : m_previous(qInstallMessageHandler(HoldMessage)) {}

void NoDisplayExit::Release() {
    if (!m_held) return;
    m_held = false;
    qInstallMessageHandler(m_previous);
    for (const HeldMessage& message : g_held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
    g_held.clear();
}

}  // namespace kelmora
