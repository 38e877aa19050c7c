#!/usr/bin/env python3
"""Prints the wall-clock time (ns) of the first audible block on the null sink's monitor.

Reads 16-bit mono from `parec` on stdin in 5 ms blocks; prints "ready" once the reader has run
for a while (the recorder drops its first moments), then the time of the first block whose peak
passes the threshold, and ends.
"""
import sys
import time

RATE = 48000
BLOCK = RATE // 200 * 2          # 5 ms of 16-bit mono
THRESHOLD = 300                  # about -40 dBFS
SETTLE_SECONDS = 1.5

def main():
    stream = sys.stdin.buffer
    start = time.monotonic()
    announced = False
    while True:
        block = stream.read(BLOCK)
        if not block:
            return 1
        now = time.time_ns()
        if not announced:
            if time.monotonic() - start >= SETTLE_SECONDS:
                print("ready", flush=True)
                announced = True
            continue
        samples = memoryview(block).cast("h")
        if max(abs(s) for s in samples) > THRESHOLD:
            print(now, flush=True)
            return 0

if __name__ == "__main__":
    sys.exit(main())
