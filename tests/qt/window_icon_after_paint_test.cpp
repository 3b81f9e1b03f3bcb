// The window icon is no part of the first frame: it is set once the window has painted.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QList>
#include <QSize>
#include <QWidget>

#include "windows/qt/window_icon.h"

namespace kelmora {
namespace {

// Notes whether the application had an icon when the window's first paint began.
class FirstPaintWatch final : public QObject {
public:
    bool painted = false;
    bool iconAtFirstPaint = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            iconAtFirstPaint = !QApplication::windowIcon().isNull();
        }
        return false;
    }
};

TEST(WindowIconAfterFirstPaint, ComesAfterThePaintWholeAndOnTheWindow) {
    ASSERT_TRUE(QApplication::windowIcon().isNull());
    QWidget window;
    window.resize(120, 80);
    FirstPaintWatch watch;
    window.installEventFilter(&watch);
    SetWindowIconAfterFirstPaint(window);
    QApplication::processEvents();
    EXPECT_TRUE(QApplication::windowIcon().isNull()) << "set before the window was shown";

    window.show();
    for (int pass = 0; pass < 20 && QApplication::windowIcon().isNull(); ++pass) QApplication::processEvents();
    ASSERT_TRUE(watch.painted);
    EXPECT_FALSE(watch.iconAtFirstPaint) << "decoded before the first frame";
    // The game's whole icon, whose sizes the packaging test checks one by one.
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    EXPECT_EQ(sizes, WindowIcon().availableSizes());
    EXPECT_EQ(window.windowIcon().availableSizes(), sizes) << "the window shows the application's icon";
}

}  // namespace
}  // namespace kelmora
