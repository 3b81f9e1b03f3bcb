#pragma once
// Where the in-process tests and benchmarks show their windows.

#include <QtGlobal>

namespace kelmora::harness {

// The offscreen platform, unless the caller chose another (test discovery runs without CTest's
// environment, and the benchmarks run on a real X server too). Call before the QApplication.
inline void DefaultToOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace kelmora::harness
