#!/usr/bin/env python3
"""Releases mouse button 1 (pressed before) through XTest and prints the wall-clock time (ns) at
which the release was sent. A button acts on its release; starting a program such as xdotool
for it would add that program's own start-up to what is timed."""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
xtst.XTestFakeButtonEvent(display, 1, 0, 0)
sent = time.time_ns()
x11.XFlush(display)
print(sent, flush=True)
x11.XCloseDisplay(display)
