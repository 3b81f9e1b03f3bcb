// The peer of the game's start-up time and memory: a bare Qt Widgets window of the game
// window's size (resizable, as it is) with one label and one button, built with the same compiler, flags and Qt.
// The button stands where the game's Start button stands, so both programs' first frames are
// recognised at the same pixel.
//
// With --labels it shows, instead of its one label, the game's labels from the layout table,
// with their captions, in the game's label font: the toolkit's cost of the text that the game's
// first frame shows, without anything else of the game.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstring>
#include <memory>
#include <vector>

#include "window_layer/layout.h"
#include "windows/shared/device_pixels.h"

namespace {

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The game's labels as the game sets them up: the font at 96 dpi, word wrap, opaque.
std::vector<std::unique_ptr<QLabel>> GameLabels(QWidget& window) {
    QFont font;
    font.setFamilies({FromView(kelmora::kLabelFontFamily)});
    font.setPixelSize(kelmora::kLabelFontPixels);
    std::vector<std::unique_ptr<QLabel>> labels;
    for (const kelmora::LabelLayout& layout : kelmora::kLabels) {
        auto label = std::make_unique<QLabel>(FromView(layout.caption), &window);
        label->setGeometry(kelmora::ToPixels(layout.rect.left), kelmora::ToPixels(layout.rect.top),
                           kelmora::ToPixels(layout.rect.width), kelmora::ToPixels(layout.rect.height));
        label->setFont(font);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignTop | (layout.align == kelmora::Align::Right ? Qt::AlignRight : Qt::AlignLeft));
        label->setAutoFillBackground(true);
        labels.push_back(std::move(label));
    }
    return labels;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool gameLabels = argc > 1 && std::strcmp(argv[argc - 1], "--labels") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    // Resizable at the game window's size, as the game window is.
    window.resize(kelmora::ToPixels(kelmora::kClientWidthTwips), kelmora::ToPixels(kelmora::kClientHeightTwips));
    std::vector<std::unique_ptr<QLabel>> labels;
    if (gameLabels) {
        labels = GameLabels(window);
    } else {
        labels.push_back(std::make_unique<QLabel>(QStringLiteral("Lines"), &window));
        labels.back()->setGeometry(8, 192, 81, 33);
    }
    QPushButton button(FromView(kelmora::kStartButtonCaption), &window);
    button.setGeometry(
        kelmora::ToPixels(kelmora::kStartButtonRect.left), kelmora::ToPixels(kelmora::kStartButtonRect.top),
        kelmora::ToPixels(kelmora::kStartButtonRect.width), kelmora::ToPixels(kelmora::kStartButtonRect.height));
    window.show();
    return QApplication::exec();
}
