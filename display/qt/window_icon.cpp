#include "display/qt/window_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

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

}  // namespace kelmora
