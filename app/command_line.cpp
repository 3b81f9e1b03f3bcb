#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <string_view>
#include <utility>

#include "game/action_texts.h"
#include "window_layer/kelmora_version.h"

namespace kelmora {
namespace {

// The options QApplication and its X11 platform take out of the arguments themselves, with
// one dash or two, so that they reach Qt untouched. Choice: they are listed here because the
// command line is read before QApplication exists, which is what lets --help, --version and a
// wrong option work without a display.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
inline constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    {"nograb", false},
    {"dograb", false},
};
// Those Qt also takes as -name=value.
inline constexpr std::string_view kQtOptionsWithEquals[] = {"style", "stylesheet", "qmljsdebugger"};

// The keys and the gamepad's controls come from the table of actions (game/game_actions.h).
std::string HelpText() {
    return "Usage: kelmora [options]\n"
           "\n"
           "Kelmora, a falling-block puzzle game. Click Start in its window, then play with\n"
           "the keys (where " +
           KeyLetterList() + " stand, on any keyboard layout):\n" + HelpKeyLines() +
           "\n"
           "or with a gamepad (any number, plugged in at any time; they act as one):\n" +
           HelpPadLines() +
           "\n"
           "The window can be resized and maximised; F11 makes it full screen, and again\n"
           "leaves it. The game scales to fit.\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "\n"
           "Qt's own options work too, among them -platform NAME, -display DISPLAY,\n"
           "-style STYLE, -geometry WIDTHxHEIGHT+X+Y and -reverse.\n"
           "\n"
           "Exit status: 0 when the window is closed and after --help or --version;\n"
           "1 when no display can be opened or the display goes away, or the help or\n"
           "the version cannot be written; 2 for a wrong option or argument.\n";
}

std::string Quoted(const QString& text) { return '\'' + text.toStdString() + '\''; }

CommandLine Result(CommandLine::Action action, std::string text) {
    CommandLine result;
    result.action = action;
    result.text = std::move(text);
    return result;
}

CommandLine Error(const std::string& what) {
    return Result(CommandLine::Action::Error, "kelmora: " + what + "; see 'kelmora --help'\n");
}

// Whether `argument` is one of Qt's options, and if so whether the next argument is its value.
bool IsQtOption(const QString& argument, bool& valueFollows) {
    if (!argument.startsWith(QLatin1Char('-'))) return false;
    const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    for (std::string_view withEquals : kQtOptionsWithEquals)
        if (name.startsWith(QLatin1String(withEquals.data(), withEquals.size()) + QLatin1Char('='))) {
            valueFollows = false;
            return true;
        }
    for (const QtOption& option : kQtOptions)
        if (name == QLatin1String(option.name.data(), option.name.size())) {
            valueFollows = option.takesValue;
            return true;
        }
    return false;
}

// The argument as typed that QCommandLineParser reports as the unknown option `name`: it takes
// the two dashes of "--name" or the one of "-name" off and keeps any further ones ("---help" is
// the option "-help"), so the longer form is looked for first.
QString TypedOption(const QStringList& arguments, const QString& name) {
    for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")})
        for (const QString& argument : arguments)
            if (argument.section(QLatin1Char('='), 0, 0) == dashes + name) return argument;
    return name;
}

}  // namespace

CommandLine ReadCommandLine(const QStringList& arguments) {
    CommandLine play;
    QStringList ours{arguments.value(0, QStringLiteral("kelmora"))};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool valueFollows = false;
        if (!IsQtOption(arguments[i], valueFollows)) {
            ours.append(arguments[i]);
            continue;
        }
        if (!valueFollows) continue;
        if (++i == arguments.size()) return Error("option " + Quoted(arguments.back()) + " needs a value");
        const QString name = arguments[i - 1].section(QLatin1Char('-'), -1);
        if (name == QLatin1String("platform")) play.qtPlatform = arguments[i].toStdString();
        if (name == QLatin1String("display")) play.qtDisplay = arguments[i].toStdString();
    }

    QCommandLineParser parser;
    // -name is one option, as Qt's own are, never a bundle of one-letter ones.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("show the version"));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(ours)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) return Error("unknown option " + Quoted(TypedOption(ours, unknown.first())));
        QString why = parser.errorText();
        if (why.endsWith(QLatin1Char('.'))) why.chop(1);
        if (!why.isEmpty()) why[0] = why[0].toLower();
        return Error(why.toStdString());
    }
    if (!parser.positionalArguments().isEmpty())
        return Error("unexpected argument " + Quoted(parser.positionalArguments().first()));
    if (parser.isSet(help)) return Result(CommandLine::Action::Help, HelpText());
    if (parser.isSet(version)) return Result(CommandLine::Action::Version, "kelmora " + std::string(kVersion) + "\n");
    return play;
}

}  // namespace kelmora
