#include "windows/qt/gamepad_reader.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QEvent>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <type_traits>

namespace kelmora {

namespace {
// Choice: SDL is loaded with dlopen once the window's first frame is on the screen, not linked:
// Debian's libSDL2 brings some forty libraries of sound and window systems, whose loading made
// the first frame 1.28 × the bare window's (1.06 × without it, docs/benchmarks.md); and a machine
// without it still plays, with the keyboard.
struct Sdl {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_PumpEvents) PumpEvents = nullptr;
    decltype(&SDL_PeepEvents) PeepEvents = nullptr;
    decltype(&SDL_IsGameController) IsGameController = nullptr;
    decltype(&SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
    decltype(&SDL_GameControllerPath) GameControllerPath = nullptr;
    decltype(&SDL_GameControllerGetButton) GameControllerGetButton = nullptr;
    decltype(&SDL_GameControllerGetAxis) GameControllerGetAxis = nullptr;

    bool Load() {
        if (SetHint != nullptr) return true;
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        bool all = true;
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            all = all && function != nullptr;
        };
        find(SetHint, "SDL_SetHint");
        find(InitSubSystem, "SDL_InitSubSystem");
        find(QuitSubSystem, "SDL_QuitSubSystem");
        find(PumpEvents, "SDL_PumpEvents");
        find(PeepEvents, "SDL_PeepEvents");
        find(IsGameController, "SDL_IsGameController");
        find(GameControllerOpen, "SDL_GameControllerOpen");
        find(GameControllerClose, "SDL_GameControllerClose");
        find(GameControllerGetJoystick, "SDL_GameControllerGetJoystick");
        find(JoystickInstanceID, "SDL_JoystickInstanceID");
        find(GameControllerPath, "SDL_GameControllerPath");
        find(GameControllerGetButton, "SDL_GameControllerGetButton");
        find(GameControllerGetAxis, "SDL_GameControllerGetAxis");
        if (!all) SetHint = nullptr;
        return all;
    }
};
Sdl sdl;

SDL_GameControllerButton SdlButton(PadButton button) {
    switch (button) {
        case PadButton::FaceBottom: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::FaceRight: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::FaceLeft: return SDL_CONTROLLER_BUTTON_X;
        case PadButton::FaceTop: return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        case PadButton::None: break;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// Choice: 3 ms, so a virtual pad's press reaches the game in 1.5 ms on average and 3 at most,
// at under 1 % of a core (docs/benchmarks.md): each wake costs the machine a task switch.
constexpr int kPollMs = 3;
// Choice: after the device folder changes, SDL is read at once and again after these waits:
// udev tells SDL of a new pad a moment after it makes the node that woke us.
constexpr std::array<int, 3> kSettleMs{30, 300, 1500};
}  // namespace

struct GamepadReader::Pad {
    SDL_GameController* controller = nullptr;
    std::int32_t instanceId = -1;
    int wakeFd = -1;  // the pad's device node, opened only to be woken by it
    std::unique_ptr<QSocketNotifier> notifier;
    ~Pad() {
        notifier.reset();
        if (wakeFd >= 0) ::close(wakeFd);
        if (controller != nullptr) sdl.GameControllerClose(controller);
    }
};

std::string GamepadReader::DefaultDeviceFolder() {
    const char* folder = std::getenv("KELMORA_GAMEPAD_DEVICES");
    return folder != nullptr && *folder != '\0' ? folder : "/dev/input";
}

GamepadReader::GamepadReader(QWidget* window, std::function<void(std::int32_t)> onDown,
                             std::function<void(std::int32_t)> onUp, std::string deviceFolder)
    : m_deviceFolder(std::move(deviceFolder)), m_actions(std::move(onDown), std::move(onUp)) {
    m_clock.start();
    m_poll.setTimerType(Qt::PreciseTimer);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &GamepadReader::Read);
    m_repeat.setSingleShot(true);
    m_repeat.setTimerType(Qt::PreciseTimer);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        m_actions.Repeat(m_clock.elapsed());
        Arm();
    });
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        Read();
        if (++m_settleReads < static_cast<int>(kSettleMs.size())) m_settle.start(kSettleMs[m_settleReads]);
    });

    // SDL starts once the window's first frame is painted (see Sdl).
    window->installEventFilter(this);
}

bool GamepadReader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !m_started) {
        m_started = true;
        watched->removeEventFilter(this);
        // After the paint, which the window puts on the screen before the loop runs again.
        QTimer::singleShot(0, this, &GamepadReader::Start);
    }
    return false;
}

void GamepadReader::Start() {
    if (!sdl.Load()) return;  // no gamepads, and the game plays on with the keyboard
    // Choice: the process's signals stay Qt's (SDL would take SIGINT and SIGTERM for a quit event
    // nobody reads), and a pad's input counts only while our window is active, which SDL without
    // its video cannot tell: we tell it ourselves (SetActive).
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    m_sdl = sdl.InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_sdl) return;
    WatchDeviceFolder();
    Read();
}

GamepadReader::~GamepadReader() {
    m_pads.clear();
    m_folderNotifier.reset();
    if (m_inotify >= 0) ::close(m_inotify);
    if (m_sdl) sdl.QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadReader::WatchDeviceFolder() {
    if (m_inotify < 0) {
        m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0) return;
        m_folderNotifier = std::make_unique<QSocketNotifier>(m_inotify, QSocketNotifier::Read);
        connect(m_folderNotifier.get(), &QSocketNotifier::activated, this, &GamepadReader::DeviceFolderChanged);
    }
    if (m_watch >= 0) inotify_rm_watch(m_inotify, m_watch);
    constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
    m_watch = inotify_add_watch(m_inotify, m_deviceFolder.c_str(), kChanges);
    m_watchingParent = m_watch < 0;
    if (m_watchingParent) {
        // A machine with no input devices yet has no /dev/input: wait for it to appear.
        const std::string parent = m_deviceFolder.substr(0, m_deviceFolder.find_last_of('/'));
        m_watch = inotify_add_watch(m_inotify, parent.empty() ? "/" : parent.c_str(), IN_CREATE | IN_MOVED_TO);
    }
}

void GamepadReader::DeviceFolderChanged() {
    alignas(inotify_event) char events[4096];
    while (::read(m_inotify, events, sizeof events) > 0) {}
    if (m_watchingParent) WatchDeviceFolder();
    Read();
    m_settleReads = 0;
    m_settle.start(kSettleMs[0]);
}

void GamepadReader::SetActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    Read();
}

void GamepadReader::Open(int deviceIndex) {
    if (!sdl.IsGameController(deviceIndex)) return;
    SDL_GameController* controller = sdl.GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    auto pad = std::make_unique<Pad>();
    pad->controller = controller;
    pad->instanceId = sdl.JoystickInstanceID(sdl.GameControllerGetJoystick(controller));
    // Opened already (SDL counts the second open, and the Pad closes it again).
    for (const auto& open : m_pads)
        if (open->instanceId == pad->instanceId) return;
    if (const char* path = sdl.GameControllerPath(controller); path != nullptr && *path == '/') {
        pad->wakeFd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (pad->wakeFd >= 0) {
            pad->notifier = std::make_unique<QSocketNotifier>(pad->wakeFd, QSocketNotifier::Read);
            const int fd = pad->wakeFd;
            connect(pad->notifier.get(), &QSocketNotifier::activated, this, [this, fd] {
                std::array<char, 1024> drained;
                while (::read(fd, drained.data(), drained.size()) > 0) {}
                Read();
            });
        }
    }
    m_pads.push_back(std::move(pad));
}

void GamepadReader::Close(std::int32_t instanceId) {
    for (auto it = m_pads.begin(); it != m_pads.end(); ++it)
        if ((*it)->instanceId == instanceId) {
            m_pads.erase(it);
            return;
        }
}

void GamepadReader::Read() {
    if (!m_sdl) return;
    sdl.PumpEvents();
    SDL_Event event;
    while (sdl.PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) Open(event.cdevice.which);
        if (event.type == SDL_CONTROLLERDEVICEREMOVED) Close(event.cdevice.which);
    }
    // A pad that left holds nothing: what it alone held is let go (docs/decisions.md, 10).
    PadActions held;
    for (const auto& pad : m_pads) {
        SDL_GameController* controller = pad->controller;
        const auto axis = [controller](SDL_GameControllerAxis which) {
            return sdl.GameControllerGetAxis(controller, which) / 32768.0;
        };
        held |= HeldByPad(
            [controller](PadButton button) { return sdl.GameControllerGetButton(controller, SdlButton(button)) != 0; },
            axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY));
    }
    m_actions.Update(held, m_active, m_clock.elapsed());
    Arm();
}

void GamepadReader::Arm() {
    bool unwaitable = false;
    for (const auto& pad : m_pads) {
        unwaitable = unwaitable || pad->wakeFd < 0;
        // An inactive window waits on no pad: what they do then does not count.
        if (pad->notifier) pad->notifier->setEnabled(m_active);
    }
    if (unwaitable && m_active) {
        if (!m_poll.isActive()) m_poll.start();
    } else {
        m_poll.stop();
    }
    const std::int64_t next = m_actions.NextRepeatMs();
    if (next < 0) {
        m_repeat.stop();
    } else {
        m_repeat.start(static_cast<int>(std::max<std::int64_t>(0, next - m_clock.elapsed())));
    }
}

}  // namespace kelmora
