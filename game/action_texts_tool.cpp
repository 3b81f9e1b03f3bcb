// Writes the texts made from the table of actions at build time:
//   action_texts manual IN OUT   the manual page, with its keys and gamepad controls filled in
//   action_texts page            the page's script that gives its inputs the table, on stdout
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "game/action_texts.h"

namespace {

void Replace(std::string& text, std::string_view placeholder, const std::string& with) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), with);
        at += with.size();
    }
}

std::string WithoutLastNewline(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool Write(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "manual" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in.is_open()) return std::fprintf(stderr, "action_texts: cannot read %s\n", argv[2]), 1;
        std::stringstream page;
        page << in.rdbuf();
        std::string text = page.str();
        Replace(text, "@KELMORA_KEY_LETTERS@", kelmora::KeyLetterList());
        Replace(text, "@KELMORA_MANUAL_KEYS@", WithoutLastNewline(kelmora::ManualKeyParagraphs()));
        Replace(text, "@KELMORA_MANUAL_PAD@", WithoutLastNewline(kelmora::ManualPadParagraphs()));
        return Write(argv[3], text) ? 0 : 1;
    }
    if (mode == "page" && argc == 2) {
        const std::string script =
            "// Made at build time from game/game_actions.h: the six actions, as the touch keys and the\n"
            "// gamepad take them.\n" +
            kelmora::PageActionsScript();
        return std::fputs(script.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::fputs("usage: action_texts manual IN OUT | action_texts page\n", stderr);
    return 2;
}
