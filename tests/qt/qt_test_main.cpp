// The Qt tests need one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/offscreen.h"

int main(int argc, char** argv) {
    kelmora::harness::DefaultToOffscreen();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
