// The window icon comes from the PNGs compiled into the game: every rendered size must be there.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include "tests/support/offscreen.h"
#include "windows/qt/window_icon.h"

namespace {

TEST(WindowIcon, EveryRenderedSizeIsCompiledInAndInTheIcon) {
    const QIcon icon = kelmora::WindowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_EQ(sizes.size(), static_cast<qsizetype>(kelmora::kWindowIconSizes.size()));
    for (int size : kelmora::kWindowIconSizes) {
        SCOPED_TRACE(size);
        const QImage image(QStringLiteral(":/kelmora/icons/%1x%1.png").arg(size));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(size, size));
        // The middle of the well is drawn: the artwork, not an empty picture.
        EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        EXPECT_EQ(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
    }
}

}  // namespace

int main(int argc, char** argv) {
    kelmora::harness::DefaultToOffscreen();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
