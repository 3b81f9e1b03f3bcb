// The peer of the game's start-up time and memory: a bare Qt Widgets window of the game
// window's size with one label and one button, built with the same compiler, flags and Qt.
// The button stands where the game's Start button stands, so both programs' first frames are
// recognised at the same pixel.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(792, 566);
    QLabel label(QStringLiteral("Lines"), &window);
    label.setGeometry(8, 192, 81, 33);
    QPushButton button(QStringLiteral("Start"), &window);
    button.setGeometry(16, 512, 81, 33);
    window.show();
    return QApplication::exec();
}
