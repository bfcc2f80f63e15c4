#!/usr/bin/env python3
"""Measures how long Brenvale's reverb rings, through Brenvale.so and tools/vst2host.

Renders a one-second stereo noise burst (-6 dBFS peak, 48 kHz, fully wet) until the tail has fallen
below -100 dBFS (at most 30 s), takes the Schroeder backward integral of the energy after the burst
and fits its fall from -5 to -35 dB (T30); RT60 is twice that span. Every instance draws its own
modulation, so each figure is the median of a few runs; --ranges adds the lowest and highest run,
which for sparse settings lie far apart. Prints Markdown tables: RT60 against Reverb Length, RT60
with one other setting changed, by Bit depth the time until the tail stays below -120 dBFS and the
time until it is exact zeros, and RT60 of some factory presets.

The Bit depth table renders a fixed 6 s after the burst and reads the 32-bit float samples as
written: after the quantiser's last step the output's DC blocker (10 Hz) still decays, about
0.55 dB per ms, down to the smallest float.

    python3 tools/decay-table.py [--build build/release] [--runs 3] [--ranges] [--jobs 1]
                                 [--tables lengths,single,bits,presets] [--columns "Quality 0 %,..."]
"""
import argparse
import array
import concurrent.futures
import functools
import json
import math
import os
import random
import statistics
import struct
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
QUIET_DB = -120
FIXED_TAIL_SECONDS = 6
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


def read_float_wav(path):
    """The interleaved samples of a 32-bit float WAV file as vst2host writes it, bit for bit (sox
    would round away everything below about -144 dBFS)."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.index(b"data", 12)
    size = struct.unpack("<I", data[at + 4:at + 8])[0]
    samples = array.array("f")
    samples.frombytes(data[at + 8:at + 8 + size])
    return samples


def render(tools, out, args, until_db):
    """Renders the burst; returns the interleaved stereo samples and the instance's values by name.
    until_db None: a fixed tail, read exactly."""
    host, plugin, burst = tools
    tail = ["--tail", str(FIXED_TAIL_SECONDS)] if until_db is None else ["--tail-until", str(until_db),
                                                                        "--tail-max", "30"]
    subprocess.run([host, "render", plugin, burst, out, "--rate", str(RATE), "--save-state", out + ".state"]
                   + tail + args, check=True, stdout=subprocess.DEVNULL)
    if until_db is None:
        samples = read_float_wav(out)
    else:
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


def last_above(samples, start, level):
    """Seconds from frame `start` to the end of the last frame with a sample above `level`, or None
    when the render ends before the tail stays below it."""
    for i in range(len(samples) - 1, 2 * start - 1, -1):
        if abs(samples[i]) > level:
            frame = i // 2
            return None if frame >= len(samples) // 2 - RATE // 100 else (frame + 1 - start) / RATE
    return 0.0


def quiet_after(samples, start):
    """Seconds until the tail stays below QUIET_DB dBFS."""
    return last_above(samples, start, 10 ** (QUIET_DB / 20))


def zero_after(samples, start):
    """Seconds until the tail is exact zeros."""
    return last_above(samples, start, 0.0)


def one_run(tools, tmp, args, measures, until_db, run):
    out = os.path.join(tmp, "out%d.wav" % run)
    samples, params = render(tools, out, args, until_db)
    for name in (out, out + ".state"):
        os.remove(name)
    return [m(samples, int(BURST_SECONDS * RATE)) for m in measures], params


class Runner:
    """Runs the renders of one table cell, `jobs` at a time; a cell is the median of its runs and,
    with ranges, their lowest and highest."""

    def __init__(self, tools, tmp, runs, jobs, ranges):
        self.tools, self.tmp, self.runs, self.ranges = tools, tmp, runs, ranges
        self.pool = concurrent.futures.ProcessPoolExecutor(max_workers=max(1, jobs))
        self.counter = 0

    def cells(self, args, measures, until_db=-100):
        """One cell per measure, and the instance's values by name."""
        first = self.counter
        self.counter += self.runs
        results = list(self.pool.map(functools.partial(one_run, self.tools, self.tmp, args, measures, until_db),
                                     range(first, first + self.runs)))
        texts = []
        for i in range(len(measures)):
            values = [r[0][i] for r in results if r[0][i] is not None]
            if not values:
                texts.append("n/a")
            elif self.ranges:
                texts.append("%.2f s (%.2f-%.2f)" % (statistics.median(values), min(values), max(values)))
            else:
                texts.append("%.2f s" % statistics.median(values))
        return texts, results[-1][1]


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
    parser.add_argument("--build", default=os.path.join(root, "build", "release"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--ranges", action="store_true", help="each cell: median (lowest-highest run)")
    parser.add_argument("--jobs", type=int, default=1, help="renders at once")
    parser.add_argument("--tables", default="lengths,single,bits,presets",
                        help="comma-separated: lengths, single, bits, presets")
    parser.add_argument("--columns", default=None,
                        help="lengths table: comma-separated column titles (default all)")
    a = parser.parse_args()
    tables = a.tables.split(",")
    columns = [c for c in LENGTH_COLUMNS if a.columns is None or c[0] in a.columns.split(",")]
    host = os.path.join(a.build, "tools", "vst2host", "vst2host")
    plugin = os.path.join(a.build, "plugin", "formats", "vst2", "Brenvale.so")
    with tempfile.TemporaryDirectory() as tmp:
        burst = os.path.join(tmp, "burst.wav")
        write_burst(burst)
        runner = Runner((host, plugin, burst), tmp, a.runs, a.jobs, a.ranges)

        def rt(names):
            return runner.cells(settings(WET + names), [rt60])[0][0]

        print("%d runs per figure%s" % (a.runs, ": median (lowest-highest)" if a.ranges else ", median"))
        if "lengths" in tables:
            print("\nRT60 against Reverb Length (every other parameter at its default unless named)\n")
            print("| Reverb Length | " + " | ".join(t for t, _ in columns) + " |")
            print("|---:|" + "---:|" * len(columns))
            for ms in LENGTHS_MS:
                cells = [rt([length_setting(ms)] + extra) for _, extra in columns]
                print("| %d ms | %s |" % (ms, " | ".join(cells)), flush=True)

        if "single" in tables:
            print("\nRT60 at Reverb Length %d ms with one setting changed\n" % SINGLE_LENGTH_MS)
            print("| changed | RT60 |\n|---|---:|")
            for title, extra in SINGLE_CHANGES:
                print("| %s | %s |" % (title, rt([length_setting(SINGLE_LENGTH_MS)] + extra)), flush=True)

        if "bits" in tables:
            print("\nTime from the end of the burst until the tail stays below %d dBFS, and until it is "
                  "exact zeros in the 32-bit float output (defaults)\n" % QUIET_DB)
            print("| Bit depth | " + " | ".join(str(b) for b in BIT_DEPTHS) + " |")
            print("|---|" + "---:|" * len(BIT_DEPTHS))
            cells = [runner.cells(settings(WET + ["Bit depth=%g" % ((b - 4) / 16)]), [quiet_after, zero_after],
                                  until_db=None)[0] for b in BIT_DEPTHS]
            print("| below %d dBFS after | %s |" % (QUIET_DB, " | ".join(c[0] for c in cells)))
            print("| exact zeros after | %s |" % " | ".join(c[1] for c in cells), flush=True)

        if "presets" in tables:
            print("\nRT60 of factory presets\n")
            names = preset_names(host, plugin)
            print("| factory preset, as stored | Reverb Length | Density | Quality | RT60 |")
            print("|---|---:|---:|---:|---:|")
            for p in PRESETS:
                (time,), v = runner.cells(["--program", str(p)], [rt60])
                print("| %s | %.0f ms | %.0f %% | %.0f %% | %s |" % (
                    names[p], v["Reverb Length"], v["Density"], v["Quality"], time), flush=True)


if __name__ == "__main__":
    main()
