#pragma once
// The desktop's gamepads, through SDL 2's game controller layer (its mapping database names any
// known pad's controls in the standard layout's terms), turned into the six actions of
// game/game_actions.h. SDL runs with its game controller subsystem alone: no video, no signal
// handlers of its own; the process's signals and the display stay Qt's.
//
// Choice: nothing here wakes on a timer while no gamepad is attached. A pad that comes or goes
// changes the device folder (/dev/input), watched with inotify; a pad's input wakes the event loop
// through its own device node, opened a second time only to be waited on, and SDL then reads it.
// A pad with no node to wait on (SDL's virtual ones) is read every 3 ms while the window is active.

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "windows/qt/gamepad_actions.h"

namespace kelmora {

class GamepadReader final : public QObject {
public:
    // onDown(code) and onUp(code) go to the window's one way into the game. `deviceFolder` is
    // the folder whose changes mean a pad came or went.
    // SDL starts after `window`'s first paint.
    GamepadReader(QWidget* window, std::function<void(std::int32_t)> onDown, std::function<void(std::int32_t)> onUp,
                  std::string deviceFolder = DefaultDeviceFolder());
    ~GamepadReader() override;

    // While the window is not the active one no pad acts, and what a pad held is let go.
    void SetActive(bool active);
    // Reads what SDL has now: pads that came and went, and what every pad holds.
    void Read();
    std::size_t PadCount() const { return m_pads.size(); }
    // SDL has started: after the window's first paint, where libSDL2 is installed.
    bool Available() const { return m_sdl; }

    // /dev/input, or KELMORA_GAMEPAD_DEVICES where that is set (the tests watch a folder of their own).
    static std::string DefaultDeviceFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pad;
    void Start();
    void WatchDeviceFolder();
    void DeviceFolderChanged();
    void Open(int deviceIndex);
    void Close(std::int32_t instanceId);
    void Arm();

    bool m_started = false;
    bool m_sdl = false;
    bool m_active = false;
    std::string m_deviceFolder;
    int m_inotify = -1;
    int m_watch = -1;
    bool m_watchingParent = false;  // the device folder does not exist yet: its parent is watched
    std::unique_ptr<QSocketNotifier> m_folderNotifier;
    std::vector<std::unique_ptr<Pad>> m_pads;
    GamepadActions m_actions;
    QTimer m_poll;    // for pads with no device node to wait on
    QTimer m_repeat;  // the next repeat of a held move
    QTimer m_settle;  // a few reads after the device folder changed, for SDL's own hot plug
    int m_settleReads = 0;
    QElapsedTimer m_clock;
};

}  // namespace kelmora
