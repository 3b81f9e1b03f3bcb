#include "display/qt/window_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace kelmora {

QIcon WindowIcon() {
    // The sizes rendered from packaging/icons/org.kelmora.Kelmora.svg; the resource lists the same.
    static constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
    QIcon icon;
    for (int size : kSizes) {
        // The format is known: guessing it would load every image plugin Qt has, several
        // milliseconds of the start-up.
        QImageReader reader(QStringLiteral(":/kelmora/icons/%1x%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace kelmora
