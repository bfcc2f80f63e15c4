#!/usr/bin/env python3
"""Measures how long Brenvale's reverb rings, through Brenvale.so and tools/vst2host.

Renders a one-second stereo noise burst (-6 dBFS peak, 48 kHz, fully wet) until the tail has fallen
below -100 dBFS (at most 30 s), takes the Schroeder backward integral of the energy after the burst
and fits its fall from -5 to -35 dB (T30); RT60 is twice that span. Every instance draws its own
modulation, so each figure is the median of a few runs; --ranges adds the lowest and highest run
and the largest distance of a run from its median in per cent, which for sparse settings lie far
apart; --sets N measures each figure N times over and gives the median of all runs and, in square
brackets, the lowest and highest median of a set, to show how far a median repeats. Prints Markdown
tables: RT60 against Reverb Length, RT60 with one other setting changed (and how far that moves the
median), by Bit depth the time until the tail stays below -120 dBFS and
the time until it is exact zeros (fully wet and at the default Dry / Wet), and RT60 of some factory
presets with their values as hosts show them. A setting measured twice in one call (the defaults at
5000 ms in the first two tables) is rendered once, so both tables give the same figure.

The Bit depth table renders a fixed 6 s after the burst and reads the 32-bit float samples as
written: after the quantiser's last step the output's DC blocker (10 Hz) still decays, about
0.55 dB per ms, down to the smallest float.

    python3 tools/decay-table.py [--build build/release] [--runs 3] [--ranges] [--sets 1] [--jobs 1]
                                 [--tables lengths,single,bits,presets] [--columns "Quality 0 %,..."]
"""
import argparse
import array
import concurrent.futures
import functools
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
    """Renders the burst; returns the interleaved stereo samples. until_db None: a fixed tail, read
    exactly."""
    host, plugin, burst = tools
    tail = ["--tail", str(FIXED_TAIL_SECONDS)] if until_db is None else ["--tail-until", str(until_db),
                                                                        "--tail-max", "30"]
    subprocess.run([host, "render", plugin, burst, out, "--rate", str(RATE)] + tail + args, check=True,
                   stdout=subprocess.DEVNULL)
    if until_db is None:
        samples = read_float_wav(out)
    else:
        raw = subprocess.run(["sox", "-V1", out, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", "-"],
                             check=True, stdout=subprocess.PIPE).stdout
        samples = array.array("f")
        samples.frombytes(raw)
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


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
    samples = render(tools, out, args, until_db)
    os.remove(out)
    return [m(samples, int(BURST_SECONDS * RATE)) for m in measures]


def spread_percent(values):
    """The largest distance of a run from the median of its set, in per cent of that median."""
    median = statistics.median(values)
    return 100 * max(abs(v - median) for v in values) / median if median else 0.0


class Runner:
    """Runs the renders of one table cell, `jobs` at a time; a cell is the median of its runs and,
    with ranges, their lowest and highest and their largest distance from the median; with more
    than one set, the median of each set."""

    def __init__(self, tools, tmp, runs, jobs, ranges, sets):
        self.tools, self.tmp, self.runs, self.ranges, self.sets = tools, tmp, runs, ranges, sets
        self.pool = concurrent.futures.ProcessPoolExecutor(max_workers=max(1, jobs))
        self.counter = 0
        self.done = {}

    def measure(self, args, measures, until_db):
        """Per set, per measure, the runs' values."""
        key = (tuple(args), tuple(m.__name__ for m in measures), until_db)
        if key not in self.done:
            first = self.counter
            self.counter += self.runs * self.sets
            results = list(self.pool.map(functools.partial(one_run, self.tools, self.tmp, args, measures, until_db),
                                         range(first, first + self.runs * self.sets)))
            sets = [results[s * self.runs:(s + 1) * self.runs] for s in range(self.sets)]
            self.done[key] = [[[r[i] for r in one if r[i] is not None] for i in range(len(measures))]
                              for one in sets]
        return self.done[key]

    def medians(self, args, measures, until_db=-100):
        """Per measure, the median of all runs (None if no run measured it)."""
        values = self.measure(args, measures, until_db)
        return [statistics.median(v) if v else None for v in (sum((s[i] for s in values), []) for i in
                                                               range(len(measures)))]

    def cells(self, args, measures, until_db=-100):
        """One cell per measure."""
        values = self.measure(args, measures, until_db)
        texts = []
        for i in range(len(measures)):
            per_set = [s[i] for s in values]
            if not all(per_set):
                texts.append("n/a")
                continue
            every = sum(per_set, [])
            text = "%.2f s" % statistics.median(every)
            if len(per_set) > 1:
                medians = [statistics.median(v) for v in per_set]
                text += " [%.2f-%.2f]" % (min(medians), max(medians))
            if self.ranges:
                text += " (%.2f-%.2f, %.1f %%)" % (min(every), max(every), max(spread_percent(v) for v in per_set))
            texts.append(text)
        return texts


def preset_info(host, plugin, program):
    """The program's name and its parameters' display texts by name, as a host shows them."""
    info = subprocess.run([host, "info", plugin, "--program", str(program)], check=True, stdout=subprocess.PIPE,
                          text=True).stdout
    name, shown = None, {}
    for line in info.splitlines():
        if line.startswith("program %d " % program):
            name = line.split(" ", 2)[2].strip('"')
        elif line.startswith("param "):
            _, _, rest = line.split(" ", 2)
            parts = rest.split('"')
            shown[parts[1]] = parts[3]
    return name, shown


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(root, "build", "release"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--ranges", action="store_true",
                        help="each cell: median (lowest-highest run, largest distance of a run from the median)")
    parser.add_argument("--sets", type=int, default=1, help="measure each figure this many times over")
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
        runner = Runner((host, plugin, burst), tmp, a.runs, a.jobs, a.ranges, max(1, a.sets))

        def rt(names):
            return runner.cells(settings(WET + names), [rt60])[0]

        print("%d runs per figure%s%s" % (
            a.runs, ", %d sets: median of all runs [lowest-highest median of a set]" % a.sets if a.sets > 1
            else ", median",
            " (lowest-highest run, largest distance of a run from its median)" if a.ranges else ""))
        if "lengths" in tables:
            print("\nRT60 against Reverb Length (every other parameter at its default unless named)\n")
            print("| Reverb Length | " + " | ".join(t for t, _ in columns) + " |")
            print("|---:|" + "---:|" * len(columns))
            for ms in LENGTHS_MS:
                cells = [rt([length_setting(ms)] + extra) for _, extra in columns]
                print("| %d ms | %s |" % (ms, " | ".join(cells)), flush=True)

        if "single" in tables:
            print("\nRT60 at Reverb Length %d ms with one setting changed\n" % SINGLE_LENGTH_MS)
            print("| changed | RT60 | median against the defaults' |\n|---|---:|---:|")
            base = runner.medians(settings(WET + [length_setting(SINGLE_LENGTH_MS)]), [rt60])[0]
            for title, extra in SINGLE_CHANGES:
                names = settings(WET + [length_setting(SINGLE_LENGTH_MS)] + extra)
                moved = 100 * (runner.medians(names, [rt60])[0] / base - 1)
                print("| %s | %s | %+.1f %% |" % (title, rt([length_setting(SINGLE_LENGTH_MS)] + extra), moved),
                      flush=True)

        if "bits" in tables:
            print("\nTime from the end of the burst until the tail stays below %d dBFS, and until it is "
                  "exact zeros in the 32-bit float output (every other parameter at its default)\n" % QUIET_DB)
            print("| Bit depth | " + " | ".join(str(b) for b in BIT_DEPTHS) + " |")
            print("|---|" + "---:|" * len(BIT_DEPTHS))
            for mix, wet in (("fully wet", WET), ("Dry / Wet 50 % (default)", [])):
                cells = [runner.cells(settings(wet + ["Bit depth=%g" % ((b - 4) / 16)]), [quiet_after, zero_after],
                                      until_db=None) for b in BIT_DEPTHS]
                print("| %s: below %d dBFS after | %s |" % (mix, QUIET_DB, " | ".join(c[0] for c in cells)))
                print("| %s: exact zeros after | %s |" % (mix, " | ".join(c[1] for c in cells)), flush=True)

        if "presets" in tables:
            print("\nRT60 of factory presets, their values as hosts show them\n")
            print("| factory preset, as stored | Reverb Length | Density | Quality | Pre delay | RT60 |")
            print("|---|---:|---:|---:|---:|---:|")
            for p in PRESETS:
                (time,) = runner.cells(["--program", str(p)], [rt60])
                name, shown = preset_info(host, plugin, p)
                print("| %s | %s ms | %s %% | %s %% | %s ms | %s |" % (
                    name, shown["Reverb Length"], shown["Density"], shown["Quality"], shown["Pre delay"], time),
                      flush=True)


if __name__ == "__main__":
    main()
