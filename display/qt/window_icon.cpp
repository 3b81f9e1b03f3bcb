#include "display/qt/window_icon.h"

#include <QSize>
#include <QString>

namespace kelmora {

QIcon WindowIcon() {
    // The sizes rendered from packaging/icons/org.kelmora.Kelmora.svg; the resource lists the same.
    static constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
    QIcon icon;
    for (int size : kSizes) {
        icon.addFile(QStringLiteral(":/kelmora/icons/%1x%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace kelmora
