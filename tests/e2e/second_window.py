"""A second X window beside the game's, made with Xlib through ctypes: it can take the
keyboard focus and tells which keys went down and up in it."""

import ctypes
import ctypes.util
import time

KEY_PRESS, KEY_RELEASE = 2, 3
KEY_PRESS_MASK, KEY_RELEASE_MASK, STRUCTURE_NOTIFY_MASK = 1 << 0, 1 << 1, 1 << 17
MAP_NOTIFY = 19


class _XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint), ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkey", _XKeyEvent), ("pad", ctypes.c_long * 24)]


def _xlib():
    name = ctypes.util.find_library("X11")
    if name is None:
        return None
    lib = ctypes.CDLL(name)
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XCreateSimpleWindow.restype = ctypes.c_ulong
    lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                        ctypes.c_ulong]
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
    lib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    lib.XLookupKeysym.restype = ctypes.c_ulong
    lib.XLookupKeysym.argtypes = [ctypes.POINTER(_XKeyEvent), ctypes.c_int]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


class SecondWindow:
    """A plain window to the right of the game's; use with `with`. `id` is its X window id."""

    def __init__(self, display):
        self._x = _xlib()
        if self._x is None:
            raise OSError("libX11 is not installed")
        self._display = self._x.XOpenDisplay(display.encode())
        if not self._display:
            raise OSError(f"cannot open the X display {display}")
        root = self._x.XDefaultRootWindow(self._display)
        self.id = self._x.XCreateSimpleWindow(self._display, root, 820, 0, 160, 160, 0, 0, 0x808080)
        self._x.XSelectInput(self._display, self.id, KEY_PRESS_MASK | KEY_RELEASE_MASK | STRUCTURE_NOTIFY_MASK)
        self._x.XStoreName(self._display, self.id, b"The other window")
        self._x.XMapWindow(self._display, self.id)
        self._x.XFlush(self._display)
        self.keys = []  # ("down" or "up", keysym) in the order they came
        self._mapped = False
        deadline = time.monotonic() + 5
        while not self._mapped:
            if time.monotonic() > deadline:
                raise OSError("the second window was not mapped within 5 s")
            self.poll()
            time.sleep(0.01)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._x.XCloseDisplay(self._display)
        return False

    def poll(self):
        """Reads the events that have come; returns the keys seen so far."""
        event = _XEvent()
        while self._x.XPending(self._display):
            self._x.XNextEvent(self._display, ctypes.byref(event))
            if event.type == MAP_NOTIFY:
                self._mapped = True
            elif event.type in (KEY_PRESS, KEY_RELEASE):
                keysym = self._x.XLookupKeysym(ctypes.byref(event.xkey), 0)
                self.keys.append(("down" if event.type == KEY_PRESS else "up", keysym))
        return self.keys
