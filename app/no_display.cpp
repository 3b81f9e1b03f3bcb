#include "app/no_display.h"

#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
std::string g_settings;  // where Qt looked for a display, for the message
// The platforms asked for, from -platform or else QT_QPA_PLATFORM (several may be listed,
// "wayland;xcb", each with its options after a colon), and that setting as the user wrote it.
QString g_platforms;
std::string g_platformSetting;

// What libraries below Qt write to stderr meanwhile goes to a temporary file. Choice: only on
// Unix, where stderr is file descriptor 2; elsewhere it passes straight through.
#ifdef Q_OS_UNIX
std::FILE* g_heldOutput = nullptr;
int g_stderr = -1;

void HoldStderr() {
    g_heldOutput = std::tmpfile();
    if (g_heldOutput == nullptr) return;
    std::fflush(stderr);
    g_stderr = ::dup(STDERR_FILENO);
    if (g_stderr < 0 || ::dup2(::fileno(g_heldOutput), STDERR_FILENO) < 0) {
        std::fclose(g_heldOutput);
        g_heldOutput = nullptr;
    }
}

// Gives stderr back; what was written meanwhile is passed on if `passOn`.
void RestoreStderr(bool passOn) {
    if (g_heldOutput == nullptr) return;
    std::fflush(stderr);
    ::dup2(g_stderr, STDERR_FILENO);
    ::close(g_stderr);
    if (passOn) {
        std::rewind(g_heldOutput);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, g_heldOutput)) > 0;)
            std::fwrite(buffer, 1, n, stderr);
        std::fflush(stderr);
    }
    std::fclose(g_heldOutput);
    g_heldOutput = nullptr;
}
#else
void HoldStderr() {}
void RestoreStderr(bool) {}
#endif

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(name) + "=" + value : std::string(name) + " not set";
}

std::string DisplaySettings(const CommandLine& command) {
    std::string settings;
    if (!command.qtPlatform.empty()) settings += "-platform " + command.qtPlatform + ", ";
    if (!command.qtDisplay.empty()) settings += "-display " + command.qtDisplay + ", ";
    settings += Setting("DISPLAY") + ", " + Setting("WAYLAND_DISPLAY");
    if (std::getenv("QT_QPA_PLATFORM") != nullptr) settings += ", " + Setting("QT_QPA_PLATFORM");
    return settings;
}

// Qt's fatal message when no platform starts ends with the list of those it has ("Available
// platform plugins are: wayland-egl, minimal, xcb."); empty when it does not.
QStringList AvailablePlatforms(const QString& fatal) {
    const QString intro = QStringLiteral("Available platform plugins are: ");
    const qsizetype at = fatal.lastIndexOf(intro);
    if (at < 0) return {};
    QString list = fatal.mid(at + intro.size()).trimmed();
    if (list.endsWith(QLatin1Char('.'))) list.chop(1);
    QStringList names = list.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// The platforms asked for that Qt does not have, quoted.
QStringList MissingPlatforms(const QStringList& available) {
    QStringList missing;
    for (const QString& entry : g_platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        if (!available.contains(name)) missing.append(QLatin1Char('\'') + name + QLatin1Char('\''));
    }
    return missing;
}

[[noreturn]] void ExitWithoutDisplay(const QString& fatal) {
    RestoreStderr(false);
    const QStringList available = AvailablePlatforms(fatal);
    const QStringList missing = available.isEmpty() ? QStringList() : MissingPlatforms(available);
    // A mistyped platform is named with the ones there are, not taken for a missing display.
    const std::string line =
        missing.isEmpty()
            ? "kelmora: cannot open a display (" + g_settings +
                  "): set DISPLAY or WAYLAND_DISPLAY to a running X server or Wayland compositor, "
                  "or start kelmora inside a desktop session\n"
            : "kelmora: no platform " + missing.join(QStringLiteral(", ")).toStdString() + " (" + g_platformSetting +
                  "); the platforms there are: " + available.join(QStringLiteral(", ")).toStdString() + "\n";
    std::fprintf(stderr, "%s", line.c_str());
    std::fflush(stderr);
    // Qt is half made: nothing of it is torn down, and nothing is left to flush.
    std::_Exit(kExitNoDisplay);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Choice: any fatal error while Qt opens its platform means that no display could be opened.
    if (type == QtFatalMsg) ExitWithoutDisplay(text);
    g_held.push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

NoDisplayExit::NoDisplayExit(const CommandLine& command) {
    g_settings = DisplaySettings(command);
    if (!command.qtPlatform.empty()) {
        g_platforms = QString::fromStdString(command.qtPlatform);
        g_platformSetting = "-platform " + command.qtPlatform;
    } else if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform != nullptr) {
        g_platforms = QString::fromLocal8Bit(platform);
        g_platformSetting = std::string("QT_QPA_PLATFORM=") + platform;
    }
    HoldStderr();
    m_previous = qInstallMessageHandler(HoldMessage);
}

bool NoDisplayExit::ScreenFound() {
    if (QGuiApplication::primaryScreen() != nullptr) return true;
    m_held = false;
    qInstallMessageHandler(m_previous);
    RestoreStderr(false);
    g_held.clear();
    const std::string line = "kelmora: the platform '" + QGuiApplication::platformName().toStdString() +
                             "' found no screen to show the window on (" + g_settings + ")\n";
    std::fprintf(stderr, "%s", line.c_str());
    return false;
}

void NoDisplayExit::Release() {
    if (!m_held) return;
    m_held = false;
    qInstallMessageHandler(m_previous);
    RestoreStderr(true);
    for (const HeldMessage& message : g_held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
    g_held.clear();
}

}  // namespace kelmora
