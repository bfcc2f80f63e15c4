#!/usr/bin/env python3
"""Measures how long Brenvale's reverb rings, through Brenvale.so and tools/vst2host.

Renders a one-second stereo noise burst (-6 dBFS peak, 48 kHz, fully wet) until the tail has fallen
below -100 dBFS (at most 30 s), takes the Schroeder backward integral of the energy after the burst
and fits its fall from -5 to -35 dB (T30); RT60 is twice that span. Every instance draws its own
modulation, so each figure is the median of a few runs. Prints Markdown tables: RT60 against
Reverb Length, RT60 with one other setting changed, the time until a tail is digital silence by
Bit depth, and RT60 of some factory presets.

    python3 tools/decay-table.py [--build build/vst2] [--runs 3]
"""
import argparse
import array
import json
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile
import wave

RATE = 48000
BURST_SECONDS = 1.0
WET = ["Dry / Wet=1"]
LENGTHS_MS = [500, 1000, 2000, 3000, 5000, 7500, 10000]
# Column title and settings (normalized values) added to the Reverb Length sweep.
LENGTH_COLUMNS = [
    ("defaults", []),
    ("Quality 0 %", ["Quality=0"]),
    ("Density 0 %", ["Density=0"]),
    ("Density 100 %", ["Density=1"]),
]
# One setting changed at Reverb Length 5000 ms.
SINGLE_LENGTH_MS = 5000
SINGLE_CHANGES = [
    ("none (defaults)", []),
    ("Fbk. Low Pass 20000 Hz", ["Fbk. Low Pass=1"]),
    ("Fbk. Low Pass 1000 Hz", ["Fbk. Low Pass=0"]),
    ("Fbk. High Pass 20 Hz", ["Fbk. High Pass=0"]),
    ("Fbk. High Pass 400 Hz", ["Fbk. High Pass=1"]),
    ("Oversampling 4X", ["Oversampling=0.6667"]),
    ("Sample Rate 4000", ["Sample Rate=1"]),
    ("Bit depth 20", ["Bit depth=1"]),
]
BIT_DEPTHS = [4, 8, 12, 16, 20]
PRESETS = [5, 8, 17, 18, 22]


def write_burst(path):
    rng = random.Random(20)
    frames = int(BURST_SECONDS * RATE)
    data = array.array("h", (int(rng.uniform(-0.5, 0.5) * 32767) for _ in range(2 * frames)))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())
    return frames


def settings(names):
    return [a for n in names for a in ("--param", n)]


def length_setting(ms):
    return "Reverb Length=%.6f" % ((ms - 500) / 9500)


def render(tools, out, args, until_db):
    """Renders the burst; returns the interleaved stereo samples and the instance's values by name."""
    host, plugin, burst = tools
    subprocess.run([host, "render", plugin, burst, out, "--rate", str(RATE), "--tail-until", str(until_db),
                    "--tail-max", "30", "--save-state", out + ".state"] + args,
                   check=True, stdout=subprocess.DEVNULL)
    raw = subprocess.run(["sox", "-V1", out, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    if sys.byteorder != "little":
        samples.byteswap()
    with open(out + ".state", "rb") as f:
        state = f.read()
    values = {p["name"]: p["value"] for p in json.loads(state[state.index(b"{"):])["params"]}
    return samples, values


def decay_energy(samples, start):
    """Energy per frame of both channels from frame `start` on."""
    left, right = samples[2 * start::2], samples[2 * start + 1::2]
    return [l * l + r * r for l, r in zip(left, right)]


def rt60(samples, start):
    """RT60 in seconds from the T30 fit of the energy decay after frame `start`, or None."""
    energy = decay_energy(samples, start)
    total = sum(energy)
    if total <= 0:
        return None
    # Schroeder integral, from the end backwards, in dB below the whole decay's energy.
    points, remaining = [], total
    for i, e in enumerate(energy):
        db = 10 * math.log10(remaining / total) if remaining > 0 else -300
        if db <= -35:
            break
        if db <= -5:
            points.append((i / RATE, db))
        remaining -= e
    if len(points) < 2 or points[-1][1] > -34:
        return None
    mt = sum(t for t, _ in points) / len(points)
    md = sum(d for _, d in points) / len(points)
    slope = sum((t - mt) * (d - md) for t, d in points) / sum((t - mt) ** 2 for t, _ in points)
    return -60.0 / slope if slope < 0 else None


def silent_after(samples, start):
    """Seconds from frame `start` to the last sample that is not zero."""
    energy = decay_energy(samples, start)
    last = max((i for i, e in enumerate(energy) if e > 0), default=-1)
    return (last + 1) / RATE


def median_of_runs(tools, tmp, args, runs, measure, until_db=-100):
    values, params = [], {}
    for run in range(runs):
        samples, params = render(tools, os.path.join(tmp, "out%d.wav" % run), args, until_db)
        values.append(measure(samples, int(BURST_SECONDS * RATE)))
    values = [v for v in values if v is not None]
    return ("%.2f s" % statistics.median(values) if values else "n/a"), params


def preset_names(host, plugin):
    info = subprocess.run([host, "info", plugin], check=True, stdout=subprocess.PIPE, text=True).stdout
    names = {}
    for line in info.splitlines():
        if line.startswith("program "):
            number, name = line[len("program "):].split(" ", 1)
            names[int(number)] = name.strip('"')
    return names


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(root, "build", "vst2"))
    parser.add_argument("--runs", type=int, default=3)
    a = parser.parse_args()
    host = os.path.join(a.build, "tools", "vst2host", "vst2host")
    plugin = os.path.join(a.build, "plugin", "formats", "vst2", "Brenvale.so")
    with tempfile.TemporaryDirectory() as tmp:
        burst = os.path.join(tmp, "burst.wav")
        write_burst(burst)
        tools = (host, plugin, burst)

        def rt(names):
            return median_of_runs(tools, tmp, settings(WET + names), a.runs, rt60)[0]

        print("RT60 against Reverb Length (every other parameter at its default unless named)\n")
        print("| Reverb Length | " + " | ".join(t for t, _ in LENGTH_COLUMNS) + " |")
        print("|---:|" + "---:|" * len(LENGTH_COLUMNS))
        for ms in LENGTHS_MS:
            cells = [rt([length_setting(ms)] + extra) for _, extra in LENGTH_COLUMNS]
            print("| %d ms | %s |" % (ms, " | ".join(cells)))

        print("\nRT60 at Reverb Length %d ms with one setting changed\n" % SINGLE_LENGTH_MS)
        print("| changed | RT60 |\n|---|---:|")
        for title, extra in SINGLE_CHANGES:
            print("| %s | %s |" % (title, rt([length_setting(SINGLE_LENGTH_MS)] + extra)))

        print("\nTime from the end of the burst until the output is digital silence (defaults)\n")
        print("| Bit depth | " + " | ".join(str(b) for b in BIT_DEPTHS) + " |")
        print("|---|" + "---:|" * len(BIT_DEPTHS))
        cells = [median_of_runs(tools, tmp, settings(WET + ["Bit depth=%g" % ((b - 4) / 16)]), a.runs,
                                silent_after, until_db=-200)[0] for b in BIT_DEPTHS]
        print("| silent after | %s |" % " | ".join(cells))

        print("\nRT60 of factory presets\n")
        names = preset_names(host, plugin)
        print("| factory preset, as stored | Reverb Length | Density | Quality | RT60 |")
        print("|---|---:|---:|---:|---:|")
        for p in PRESETS:
            time, v = median_of_runs(tools, tmp, ["--program", str(p)], a.runs, rt60)
            print("| %s | %.0f ms | %.0f %% | %.0f %% | %s |" % (
                names[p], v["Reverb Length"], v["Density"], v["Quality"], time))


if __name__ == "__main__":
    main()
