#!/usr/bin/env python3
"""Measures when Brenvale's reverb begins after an impulse, through Brenvale.so and tools/vst2host.

Renders a full-scale one-sample impulse on both channels, fully wet, at each host rate and Pre delay
setting, and takes in each channel the first sample more than 2 ms after the impulse whose level
exceeds the threshold (default -60 dBFS). The first 2 ms hold only the input the reverb's output
carries (18 dB down), which would otherwise count as the onset; the reverb itself cannot begin that
early. Also prints the highest level between those 2 ms and 1 ms before the onset, to show the
threshold is well above what comes before the reverb. Prints a Markdown table of onsets in ms, min-max over the runs where they
differ.

    python3 tools/predelay-onset.py [--build build/release] [--runs 3] [--threshold -60]
"""
import argparse
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

RATES = [44100, 48000, 96000]
SETTINGS_MS = [1, 50, 100, 200, 400]
LEAD_FRAMES = 100  # silence before the impulse
SKIP_MS = 2.0


def write_impulse(path, rate, seconds):
    data = array.array("h", [0] * (2 * int(rate * seconds)))
    data[2 * LEAD_FRAMES] = data[2 * LEAD_FRAMES + 1] = 32767
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def render(host, plugin, src, out, rate, args):
    subprocess.run([host, "render", plugin, src, out, "--rate", str(rate), "--precision", "double"] + args,
                   check=True, stdout=subprocess.DEVNULL)
    raw = subprocess.run(["sox", "-V1", out, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def onset(channel, rate, threshold):
    """(ms after the impulse of the first sample above threshold, highest dBFS from the skipped span
    to 1 ms before it) or None."""
    skip = LEAD_FRAMES + int(rate * SKIP_MS / 1000)
    for i in range(skip, len(channel)):
        if abs(channel[i]) > threshold:
            floor = max((abs(v) for v in channel[skip:i - rate // 1000]), default=0.0)
            return (i - LEAD_FRAMES) * 1000.0 / rate, 20 * math.log10(floor) if floor > 0 else -math.inf
    return None


def cell(values):
    lo, hi = min(values), max(values)
    return "%.2f" % lo if abs(hi - lo) < 0.005 else "%.2f-%.2f" % (lo, hi)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(root, "build", "release"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--threshold", type=float, default=-60.0, help="dBFS")
    parser.add_argument("--param", action="append", default=[], help="extra NAME=VALUE (normalized)")
    a = parser.parse_args()
    host = os.path.join(a.build, "tools", "vst2host", "vst2host")
    plugin = os.path.join(a.build, "plugin", "formats", "vst2", "Brenvale.so")
    threshold = 10 ** (a.threshold / 20)
    extra = [x for p in a.param for x in ("--param", p)]
    print("Onset after the impulse in ms, left / right channel, threshold %g dBFS, %d runs%s\n" % (
        a.threshold, a.runs, (", " + ", ".join(a.param)) if a.param else ""))
    print("| Pre delay | " + " | ".join("%d Hz" % r for r in RATES) + " |")
    print("|---:|" + "---:|" * len(RATES))
    floors = []
    with tempfile.TemporaryDirectory() as tmp:
        for ms in SETTINGS_MS:
            cells = []
            for rate in RATES:
                src = os.path.join(tmp, "impulse%d.wav" % rate)
                if not os.path.exists(src):
                    write_impulse(src, rate, 0.5)
                left, right = [], []
                for run in range(a.runs):
                    s = render(host, plugin, src, os.path.join(tmp, "out.wav"), rate,
                               ["--param", "Dry / Wet=1", "--param", "Pre delay=%.8f" % ((ms - 1) / 399)] + extra)
                    for values, ch in ((left, s[0::2]), (right, s[1::2])):
                        found = onset(ch, rate, threshold)
                        values.append(found[0] if found else math.nan)
                        if found:
                            floors.append(found[1])
                cells.append("%s / %s" % (cell(left), cell(right)))
            print("| %d ms | %s |" % (ms, " | ".join(cells)))
    print("\nHighest level from %g ms after the impulse to 1 ms before an onset: %.1f dBFS" % (SKIP_MS, max(floors)))


if __name__ == "__main__":
    main()
