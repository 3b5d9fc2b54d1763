#!/usr/bin/env python3
"""What the play smoke test does with a window on the X display beyond
xdotool and xwd: reads window dumps made by xwd (TrueColor, 24 or 32 bits a
pixel) and asks a window to close as a window manager's close button does.

  x_window.py png DUMP OUT.png     writes the dump as a PNG picture
  x_window.py colours DUMP         prints how many distinct colours it has
  x_window.py diff DUMP_A DUMP_B   prints how many pixels differ and the box
                                   around them (x0 y0 x1 y1), or "none"
  x_window.py close WINDOW_ID      sends the window WM_DELETE_WINDOW
  x_window.py managed              succeeds when a window manager manages
                                   the windows mapped: a small window of its
                                   own is mapped and taken (see
                                   window_manager_takes_a_window)
  x_window.py minimised WINDOW_ID  succeeds when a window manager has the
                                   window minimised
  x_window.py focus                prints the window that has the keyboard
                                   focus (nothing when no window has it)
  x_window.py place WINDOW_ID      prints where the window's own area lies
                                   on the screen: X Y WIDTH HEIGHT (without
                                   a window manager's frame around it)
"""
import ctypes
import struct
import sys
import time
import zlib


def read_xwd(path):
    """Returns (width, height, rows) with rows as lists of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, pixmap_format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    visual_class, red_mask, green_mask, blue_mask = fields[13], fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if pixmap_format != 2 or visual_class not in (4, 5) or bits_per_pixel not in (24, 32):
        raise SystemExit(f"{path}: not a TrueColor ZPixmap dump this reader knows")
    offset = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        row = []
        for x in range(0, width * step, step):
            v = int.from_bytes(line[x:x + step], order)
            row.append(((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs))
        rows.append(row)
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _x11():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
        ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the display")
    return x11, display


def _first_long(window, name):
    """The first 32-bit item of a window's property (the root window when
    `window` is None), or None when the window has no such property."""
    x11, display = _x11()
    kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    atom = x11.XInternAtom(display, name, 0)
    target = x11.XDefaultRootWindow(display) if window is None else window
    rc = x11.XGetWindowProperty(display, target, atom, 0, 1, 0, 0,
                                ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                ctypes.byref(after), ctypes.byref(data))
    value = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if rc == 0 and data.value and count.value else None
    if data.value:
        x11.XFree(data)
    x11.XCloseDisplay(display)
    return value


def window_manager_runs():
    """Whether a window manager announces itself on the root window
    (_NET_SUPPORTING_WM_CHECK), as openbox does once it has the screen."""
    return _first_long(None, b"_NET_SUPPORTING_WM_CHECK") is not None


def _longs(x11, display, window, name):
    """A window's property of 32-bit items, or [] (none, or no window)."""
    kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    rc = x11.XGetWindowProperty(display, window, x11.XInternAtom(display, name, 0), 0, 1024, 0, 0,
                                ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                ctypes.byref(after), ctypes.byref(data))
    items = []
    if rc == 0 and data.value and fmt.value == 32:
        items = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
    if data.value:
        x11.XFree(data)
    return items


def window_manager_takes_a_window(seconds):
    """Whether the window manager manages a window mapped now: a small window
    is mapped and must be framed (given a parent other than the root), given
    its WM_STATE or listed in _NET_CLIENT_LIST within `seconds`; then it is
    destroyed and waited for until the window manager has let it go.  A
    window manager that has announced itself may not yet take the windows
    mapped then, and such a window stays unmanaged for good: the caller
    tries again with a new window."""
    x11, display = _x11()
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                               ctypes.POINTER(ctypes.c_uint)]
    root = x11.XDefaultRootWindow(display)
    probe = x11.XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0)
    x11.XMapWindow(display, probe)
    x11.XSync(display, 0)

    def listed():
        return probe in _longs(x11, display, root, b"_NET_CLIENT_LIST")

    def managed():
        if _longs(x11, display, probe, b"WM_STATE") or listed():
            return True
        parent, top, children, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
        ok = x11.XQueryTree(display, probe, ctypes.byref(top), ctypes.byref(parent), ctypes.byref(children),
                            ctypes.byref(n))
        if children.value:
            x11.XFree(children)
        return bool(ok) and parent.value not in (0, root)

    end = time.monotonic() + seconds
    taken = managed()
    while not taken and time.monotonic() < end:
        time.sleep(0.01)
        taken = managed()
    x11.XDestroyWindow(display, probe)
    x11.XSync(display, 0)
    end = time.monotonic() + 5
    while listed() and time.monotonic() < end:
        time.sleep(0.01)
    x11.XCloseDisplay(display)
    return taken


def window_manager_manages(seconds):
    """Waits (at most `seconds`) until a window manager manages the windows
    mapped, a new small window each time one is not taken, each given longer
    than the one before."""
    end = time.monotonic() + seconds
    probe = 0.5
    while time.monotonic() < end:
        if not window_manager_runs():
            time.sleep(0.05)
        elif window_manager_takes_a_window(probe):
            return True
        else:
            probe = min(probe * 2, 8)
    return False


def minimised(window):
    """Whether a window manager has the window minimised (its WM_STATE is
    IconicState)."""
    return _first_long(window, b"WM_STATE") == 3


def focused_window():
    """The window that has the keyboard focus, or None (no window, or the
    focus following the pointer)."""
    x11, display = _x11()
    window, revert = ctypes.c_ulong(), ctypes.c_int()
    x11.XGetInputFocus(display, ctypes.byref(window), ctypes.byref(revert))
    x11.XCloseDisplay(display)
    return window.value if window.value > 1 else None


def window_place(window):
    """(x, y, width, height) of the window's own area on the screen: its
    top left corner translated to the root window (a window manager's frame
    is its parent, so the window's own x and y are relative to that)."""
    x11, display = _x11()
    x11.XTranslateCoordinates.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
    x11.XGetGeometry.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
        ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    root, child = ctypes.c_ulong(), ctypes.c_ulong()
    gx, gy, x, y = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    ok = x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(gx), ctypes.byref(gy),
                          ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
    ok = ok and x11.XTranslateCoordinates(display, window, root.value, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                          ctypes.byref(child))
    x11.XCloseDisplay(display)
    if not ok:
        raise SystemExit("no such window")
    return x.value, y.value, width.value, height.value


def close_window(window):
    """Sends `window` the WM_PROTOCOLS client message WM_DELETE_WINDOW on
    $DISPLAY, the request a window manager makes for its close button."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the display")
    event = _Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.l[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.l[1] = 0  # CurrentTime
    sent = x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    if not sent:
        raise SystemExit("the close request could not be sent")


def main(argv):
    if len(argv) == 4 and argv[1] == "png":
        write_png(argv[3], *read_xwd(argv[2]))
    elif len(argv) == 3 and argv[1] == "colours":
        _, _, rows = read_xwd(argv[2])
        print(len({px for row in rows for px in row}))
    elif len(argv) == 4 and argv[1] == "diff":
        wa, ha, a = read_xwd(argv[2])
        wb, hb, b = read_xwd(argv[3])
        if (wa, ha) != (wb, hb):
            print(f"{wa * ha} 0 0 {wa} {ha}")
            return 0
        xs, ys = [], []
        for y in range(ha):
            for x in range(wa):
                if a[y][x] != b[y][x]:
                    xs.append(x)
                    ys.append(y)
        print(f"{len(xs)} {min(xs)} {min(ys)} {max(xs) + 1} {max(ys) + 1}" if xs else "none")
    elif len(argv) == 3 and argv[1] == "close":
        close_window(int(argv[2], 0))
    elif len(argv) == 2 and argv[1] == "managed":
        return 0 if window_manager_manages(60) else 1
    elif len(argv) == 3 and argv[1] == "minimised":
        return 0 if minimised(int(argv[2], 0)) else 1
    elif len(argv) == 3 and argv[1] == "place":
        print(*window_place(int(argv[2], 0)))
    elif len(argv) == 2 and argv[1] == "focus":
        window = focused_window()
        if window is not None:
            print(window)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
