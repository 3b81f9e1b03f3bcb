#include "windows/qt/window_icon.h"

#include <QApplication>
#include <QEvent>
#include <QImageReader>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace kelmora {

QIcon WindowIcon() {
    QIcon icon;
    for (int size : kWindowIconSizes) {
        // The format is known: guessing it would load every image plugin Qt has, several
        // milliseconds of the start-up.
        QImageReader reader(QStringLiteral(":/kelmora/icons/%1x%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

namespace {
// Watches the window for its first paint, then sets the icon on the next pass of the event
// loop, after that paint has been flushed to the screen, and goes.
class IconAfterFirstPaint final : public QObject {
public:
    explicit IconAfterFirstPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(WindowIcon());
                deleteLater();
            });
        }
        return false;
    }
};
}  // namespace

void SetWindowIconAfterFirstPaint(QWidget& window) { new IconAfterFirstPaint(window); }

}  // namespace kelmora
