#!/usr/bin/env python3
"""Times the editor's opening beside the WebKitGTK floor and another VST2 plug-in's, interleaved in one run.

Each round opens every plug-in's editor once, each in a fresh vst2host (`vst2host editor PLUGIN
--frames`), in turns, so all meet the same load on a shared machine. The floor (--floor, built as
bench/editor/webkit-floor.so) is the smallest WebKitGTK editor opened the same way: a program
started in the host's window that shows a one-line page in a web view with our settings, what any
WebKitGTK editor stands on. Prints, for each, the median and range of the time effEditOpen took and
of the time until the window settled, the ratios of the settled medians, the median time of each of
our opening steps (BRENVALE_EDITOR_TRACE), and a Markdown table with the machine and its load
average. --ours may be given more than once (two builds side by side).

  python3 bench/editor/opening.py --vst2host build/release/tools/vst2host/vst2host \\
      --ours build/release/plugin/formats/vst2/Brenvale.so \\
      --floor build/release/bench/editor/webkit-floor.so \\
      --other /usr/lib/lxvst/DragonflyHallReverb-vst.so --rounds 12

Needs DISPLAY (an Xvfb server, for instance through tests/support/with-xvfb.sh). The figures move
with the machine and its load: only those of one run stand beside one another.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys


def open_once(vst2host, plugin, seconds, trace):
    env = dict(os.environ)
    if trace:
        env["BRENVALE_EDITOR_TRACE"] = "1"
    else:
        env.pop("BRENVALE_EDITOR_TRACE", None)
    run = subprocess.run([vst2host, "editor", plugin, "--frames", "--cycles", "1", "--seconds", str(seconds)],
                         env=env, capture_output=True, text=True, timeout=seconds + 60)
    opened = re.search(r"effEditOpen answered 1 after (\d+) ms", run.stdout)
    settled = re.search(r"^settled after (\d+) ms", run.stdout, re.M)
    if not opened or not settled:
        sys.exit(f"{plugin}: no opening measured\n{run.stdout}\n{run.stderr}")
    kinds = re.findall(r"^frame\s+\d+ ms\s+(\w+)", run.stdout, re.M)
    # A window that never changed did not settle within the watch: count the whole watch.
    settled_ms = int(settled.group(1)) if len(kinds) > 1 else int(seconds * 1000)
    steps = {}
    start = None
    for line in run.stderr.splitlines():
        m = re.match(r"brenvale-trace (\d+\.\d+) (\w+) (.+)$", line)
        if not m:
            continue
        t = float(m.group(1))
        if start is None:
            start = t
        steps.setdefault(f"{m.group(2)} {m.group(3)}", t - start)
    return int(opened.group(1)), settled_ms, kinds, steps


def spread(values):
    return f"median {statistics.median(values):.0f} ms ({min(values)}-{max(values)})"


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def machine():
    model, cores = "?", os.cpu_count()
    try:
        lscpu = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
        model = re.search(r"^Model name:\s*(.+)$", lscpu, re.M).group(1).strip()
    except (OSError, AttributeError):
        pass
    webkit = subprocess.run(["pkg-config", "--modversion", "webkit2gtk-4.1"], capture_output=True, text=True).stdout
    return f"{model}, {cores} cores, WebKitGTK {webkit.strip() or '?'}"


def number(ms):
    return f"{ms:,.0f}"


def cell(values):
    return f"{number(statistics.median(values))} ({number(min(values))}–{number(max(values))})"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--vst2host", required=True)
    p.add_argument("--ours", required=True, action="append")
    p.add_argument("--floor", help="the WebKitGTK floor, bench/editor/webkit-floor.so")
    p.add_argument("--other", required=True)
    p.add_argument("--other-name", default="Dragonfly Hall")
    p.add_argument("--rounds", type=int, default=12)
    p.add_argument("--seconds", type=float, default=10)
    a = p.parse_args()

    ours = [(f"ours{i + 1}" if len(a.ours) > 1 else "ours", path) for i, path in enumerate(a.ours)]
    plugins = ours + ([("floor", a.floor)] if a.floor else []) + [("other", a.other)]
    results = {name: [] for name, _ in plugins}
    loads = [load_average()]
    for r in range(a.rounds):
        # Turns rotate, so that none always follows the same one's exit.
        turn = plugins[r % len(plugins):] + plugins[:r % len(plugins)]
        for name, plugin in turn:
            res = open_once(a.vst2host, plugin, a.seconds, name.startswith("ours"))
            results[name].append(res)
            print(f"round {r + 1:2d} {name:6s} open {res[0]:5d} ms  settled {res[1]:5d} ms  frames {' '.join(res[2])}",
                  flush=True)
        loads.append(load_average())

    for name, path in plugins:
        opens = [x[0] for x in results[name]]
        settles = [x[1] for x in results[name]]
        print(f"{name:6s} effEditOpen {spread(opens)}; settled {spread(settles)}  ({path})")
    settled = {name: statistics.median(x[1] for x in results[name]) for name, _ in plugins}
    for name, _ in plugins:
        for base in ("floor", "other"):
            if base in settled and name not in (base, "other"):
                print(f"ratio of the settled medians, {name} / {base}: {settled[name] / settled[base]:.2f}")

    labels = {"floor": "minimal WebKitGTK editor (the floor)", "other": a.other_name}
    bases = [b for b in ("floor", "other") if b in settled]
    unsettled = sum(len(x[2]) <= 1 for name, _ in plugins for x in results[name])
    print(f"\n{a.rounds} openings each, in turns, under Xvfb; {machine()}; "
          f"load average (1 min) {min(loads):.1f}–{max(loads):.1f} during the run"
          + (f"; {unsettled} opening(s) whose window had not changed after the {a.seconds:g} s watch count as "
             f"{a.seconds:g} s" if unsettled else "") + "\n")
    print("| editor | effEditOpen returned after, ms | settled after, ms | "
          + " | ".join(f"settled, to {labels[b]}" for b in bases) + " |")
    print("|---|---:|---:|" + "---:|" * len(bases))
    for name, _ in plugins:
        ratios = [f"{settled[name] / settled[b]:.2f}" for b in bases]
        print(f"| {labels.get(name, 'Brenvale' + name[4:])} | {cell([x[0] for x in results[name]])} | "
              f"{cell([x[1] for x in results[name]])} | " + " | ".join(ratios) + " |")
    print()

    for name, _ in ours:
        steps = []
        for x in results[name]:
            for s in x[3]:
                if s not in steps:
                    steps.append(s)
        rows = [(statistics.median(x[3][s] for x in results[name] if s in x[3]), s) for s in steps]
        print(f"{name} steps, median ms after the plug-in's effEditOpen:")
        for t, s in sorted(rows):
            print(f"  {t:7.0f}  {s}")


if __name__ == "__main__":
    main()
