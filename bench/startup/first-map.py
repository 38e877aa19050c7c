#!/usr/bin/env python3
"""Cold start of a player: milliseconds from spawning it to its "Vellumtrope" window being mapped.

Usage: first-map.py PROGRAM [ARG...]. Needs DISPLAY, with no window manager (the window is then
a child of the root, whose map we see). Ends the program afterwards and waits for it.
"""
import ctypes
import ctypes.util
import os
import signal
import subprocess
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFlush.argtypes = [ctypes.c_void_p]

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x11.XFlush(display)
    event = (ctypes.c_char * 192)()
    start = time.monotonic()
    player = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    elapsed = None
    deadline = start + 30
    while elapsed is None and time.monotonic() < deadline and player.poll() is None:
        if not x11.XPending(display):
            time.sleep(0.0005)
            continue
        x11.XNextEvent(display, event)
        mapped = MapEvent.from_buffer(event)
        if mapped.type != MAP_NOTIFY:
            continue
        now = time.monotonic()
        name = ctypes.c_char_p()
        if x11.XFetchName(display, mapped.window, ctypes.byref(name)) and name.value == b"Vellumtrope":
            elapsed = (now - start) * 1000
    player.send_signal(signal.SIGTERM)
    try:
        player.wait(10)
    except subprocess.TimeoutExpired:
        player.kill()
        player.wait()
    if elapsed is None:
        sys.exit("the player window was not mapped")
    print(f"{elapsed:.1f}")


main()
