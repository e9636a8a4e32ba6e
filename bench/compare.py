#!/usr/bin/env python3
"""The game's speed goals, measured on two builds side by side in one run.

    bench/compare.py [--before REV] [--runs N] [--core C] [--out DIR]

builds REV (a git revision of this repository; by default main as it stood before the speed
work landed) next to the current tree, then measures both on one core (taskset -c C), each figure the median
of N runs, the two builds taking turns run by run:

  - headless boot to GameMain: in the process (`velmora-sim boot --timing`) and as a whole
    process (spawn to exit);
  - the window's first frame: spawn to exit of `velmora --frames 1` under Xvfb (an upper bound
    of the time to the first frame, as the process also ends);
  - the longest a frame waits for its save (`save max` of `velmora-sim play --timing` on the
    level with the most saves, Small03): the current build with its saves written in the frame
    (`--saves-in-frame`, what the game did before the writer thread) against the writer thread,
    and the longest frame of that play on both builds (`frame max`);
  - for every level with a winning replay: whole-process simulated frames per second (played
    frames / the process's wall time, boot included) and the headless Playing frame in µs;
  - a headless frame's cost against the number of guards and of props
    (BM_PlayingFrame_PatrolGuards/N, BM_PlayingFrame_Props/N of bench_guards and bench_props,
    the current benchmark sources built into both trees), plotted with gnuplot.

It writes DIR/compare.md (tables), DIR/levels.csv, DIR/scaling.csv and DIR/frame-cost.png
(DIR defaults to build/compare; docs/benchmarks/ holds the committed ones). The before tree is
built under build/compare/before-<commit>/ (kept for the next run). Needs gnuplot and xvfb-run
(Debian: gnuplot-nox, xvfb).
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# main as it stood when the speed work (boot, saves off the frame, physics memory) was last
# merged with it: the landed game without that work, its levels and screens the same.
DEFAULT_BEFORE = "3c1aa2b78d6d77e2ee99edd0a166865b11d7b272"
TARGETS = ["velmora-sim", "velmora", "bench_guards", "bench_props"]
SAVES_LEVEL = ("Small", "Small03")  # seven saves while Playing
SCALING = [("bench_guards", "BM_PlayingFrame_PatrolGuards/", "guards"),
           ("bench_props", "BM_PlayingFrame_Props/", "props")]


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def fix_includes(src_file, tree):
    """Points the includes of a benchmark source copied into an older tree at the headers as
    that tree has them (headers that moved since are found by name)."""
    text = open(src_file).read()

    def resolve(m):
        path = m.group(1)
        if os.path.exists(os.path.join(tree, path)):
            return m.group(0)
        name = os.path.basename(path)
        for top in ("game", "engine"):
            for dirpath, _, files in os.walk(os.path.join(tree, top)):
                if name in files:
                    return '#include "%s"' % os.path.relpath(os.path.join(dirpath, name), tree)
        return m.group(0)

    open(src_file, "w").write(re.sub(r'#include "([^"]+)"', resolve, text))


def build_tree(tree, build, jobs):
    if not os.path.exists(os.path.join(build, "build.ninja")):
        run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
             "-DVELMORA_BUILD_TESTS=OFF"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", build, "-j", str(jobs), "--target"] + TARGETS, stdout=subprocess.DEVNULL)


def prepare_before(rev, out, jobs):
    commit = run(["git", "-C", ROOT, "rev-parse", rev], capture_output=True, text=True).stdout.strip()
    tree = os.path.join(out, "before-" + commit[:12])
    src = os.path.join(tree, "src")
    if not os.path.exists(os.path.join(src, "CMakeLists.txt")):
        os.makedirs(src, exist_ok=True)
        archive = subprocess.Popen(["git", "-C", ROOT, "archive", commit], stdout=subprocess.PIPE)
        run(["tar", "-x", "-C", src], stdin=archive.stdout)
        archive.wait()
    # The same benchmark code in both builds.
    for sub in ("guards", "props"):
        for name in os.listdir(os.path.join(ROOT, "bench", sub)):
            if name.endswith(".cpp"):
                dst = os.path.join(src, "bench", sub, name)
                shutil.copy(os.path.join(ROOT, "bench", sub, name), dst)
                fix_includes(dst, src)
    log("building", rev, "in", tree)
    build_tree(src, os.path.join(tree, "build"), jobs)
    return {"name": "before", "src": src, "bin": os.path.join(tree, "build", "bin"),
            "bench": os.path.join(tree, "build", "bench"), "rev": commit}


def prepare_after(out, jobs):
    build = os.path.join(ROOT, "build")
    log("building the current tree in", build)
    run(["cmake", "--build", build, "-j", str(jobs), "--target"] + TARGETS, stdout=subprocess.DEVNULL)
    head = run(["git", "-C", ROOT, "rev-parse", "HEAD"], capture_output=True, text=True).stdout.strip()
    dirty = run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"], capture_output=True,
                text=True).stdout.strip()
    return {"name": "after", "src": ROOT, "bin": os.path.join(build, "bin"), "bench": os.path.join(build, "bench"),
            "rev": head + (" (with uncommitted changes)" if dirty else "")}


def levels_of(build):
    found = []
    replays = os.path.join(build["src"], "tests", "replays")
    for kind in sorted(os.listdir(replays)):
        folder = os.path.join(replays, kind)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith(".win"):
                found.append((kind, name[:-4], os.path.join(folder, name)))
    return found


class Runner:
    def __init__(self, core, data_root):
        self.core = core
        self.data_root = data_root  # where the data folders go (None: the system's temporary folder)

    def timed(self, cmd):
        with tempfile.TemporaryDirectory(prefix="velmora-compare-", dir=self.data_root) as data:
            start = time.perf_counter()
            done = subprocess.run(["taskset", "-c", str(self.core)] + cmd + ["--data-dir", data],
                                  capture_output=True, text=True)
            wall = time.perf_counter() - start
        if done.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(cmd), done.stderr[-400:]))
        return wall, done.stdout

    def boot(self, build):
        wall, out = self.timed([os.path.join(build["bin"], "velmora-sim"), "boot", "--timing"])
        return wall * 1e3, int(re.search(r"boot time (\d+) us", out).group(1)) / 1e3

    def window(self, build):
        wall, _ = self.timed([os.path.join(build["bin"], "velmora"), "--frames", "1"])
        return wall * 1e3

    def play(self, build, kind, name, replay, extra=()):
        wall, out = self.timed([os.path.join(build["bin"], "velmora-sim"), "play", "--level", name, "--type", kind,
                                "--replay", replay, "--timing"] + list(extra))
        m = re.search(r"play time (\d+) us frames (\d+) objects (\d+)(?: frame max (\d+) us)?(?: save max (\d+) us)?",
                      out)
        us, frames, objects = int(m.group(1)), int(m.group(2)), int(m.group(3))
        return {"fps": frames / wall, "frame_us": us / max(frames, 1), "frames": frames, "objects": objects,
                "max_us": int(m.group(4)) if m.group(4) else None,
                "save_us": int(m.group(5)) if m.group(5) else None}

    def scaling(self, build):
        rows = []
        for program, prefix, what in SCALING:
            done = subprocess.run(["taskset", "-c", str(self.core), os.path.join(build["bench"], program),
                                   "--benchmark_filter=" + prefix, "--benchmark_format=json",
                                   "--benchmark_min_time=0.3", "--benchmark_repetitions=3",
                                   "--benchmark_report_aggregates_only=true"],
                                  capture_output=True, text=True, check=True)
            for b in json.loads(done.stdout)["benchmarks"]:
                if b.get("aggregate_name") != "median":
                    continue
                count = int(b["run_name"].split("/")[1])
                rows.append((what, count, b["real_time"]))
        return rows


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(v, digits=1):
    if v is None:
        return "—"
    return "{:,.{d}f}".format(v, d=digits)


def slope(points):
    n = len(points)
    mx = sum(p[0] for p in points) / n
    my = sum(p[1] for p in points) / n
    sxx = sum((p[0] - mx) ** 2 for p in points)
    return sum((p[0] - mx) * (p[1] - my) for p in points) / sxx if sxx else 0.0


def plot(out, scaling):
    data = os.path.join(out, "scaling.csv")
    with open(data, "w") as f:
        f.write("build,what,count,frame_us\n")
        for build, rows in scaling.items():
            for what, count, us in rows:
                f.write("%s,%s,%d,%.3f\n" % (build, what, count, us))
    series = {}
    for build, rows in scaling.items():
        for what, count, us in rows:
            series.setdefault((what, build), []).append((count, us))
    dat = os.path.join(out, "scaling.dat")  # gnuplot's blocks, one per line of the plot
    blocks, index = [], 0
    with open(dat, "w") as f:
        for (what, build), points in sorted(series.items()):
            f.write("# %s %s\n" % (what, build))
            for count, us in sorted(points):
                f.write("%d %.3f\n" % (count, us))
            f.write("\n\n")
            blocks.append((index, what, build, slope(points)))
            index += 1
    png = os.path.join(out, "frame-cost.png")
    script = ['set terminal pngcairo size 1100,460 font "DejaVu Sans,10"' if has_cairo() else
              "set terminal png size 1100,460",
              'set output "%s"' % png, "set multiplot layout 1,2 title " +
              '"Headless Playing frame against the number of guards and of props (one core, median of 3)"',
              "set grid", "set key top left", 'set ylabel "frame (µs)"']
    for what, label in (("guards", "patrol guards (among 200 wall and prop boxes)"), ("props", "props (18 kinds, 4 columns)")):
        script.append('set xlabel "%s"' % label)
        parts = []
        for index, w, build, k in blocks:
            if w != what:
                continue
            style = "lc rgb '#c0392b' pt 7" if build == "before" else "lc rgb '#2471a3' pt 5"
            parts.append('"%s" index %d using 1:2 with linespoints %s title "%s: %.2f µs per %s"'
                         % (dat, index, style, build, k, what[:-1]))
        script.append("plot " + ", ".join(parts))
    script.append("unset multiplot")
    run(["gnuplot"], input="\n".join(script), text=True)
    return png, blocks


def has_cairo():
    done = subprocess.run(["gnuplot", "-e", "set terminal"], capture_output=True, text=True)
    return "pngcairo" in done.stdout + done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--before", default=DEFAULT_BEFORE)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--core", type=int, default=int(os.environ.get("VELMORA_BENCH_CORE", "1")))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "compare"))
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("VELMORA_JOBS", "6")))
    parser.add_argument("--data-root", default=None,
                        help="folder for the runs' data folders (say /dev/shm to leave the disk's flushes out)")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run") and not os.environ.get("VELMORA_COMPARE_XVFB"):
        os.environ["VELMORA_COMPARE_XVFB"] = "1"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)
    os.makedirs(args.out, exist_ok=True)
    work = os.path.join(ROOT, "build", "compare")
    os.makedirs(work, exist_ok=True)
    builds = [prepare_before(args.before, work, args.jobs), prepare_after(work, args.jobs)]
    runner = Runner(args.core, args.data_root)
    results = {b["name"]: {"boot": [], "boot_in": [], "window": [], "levels": {}} for b in builds}
    levels = {b["name"]: levels_of(b) for b in builds}
    saves_in_frame = []  # the current build writing its saves in the frame
    for r in range(args.runs):
        log("run", r + 1, "of", args.runs)
        for b in builds:
            res = results[b["name"]]
            for _ in range(3):  # the boot is short: three samples a run
                whole, inproc = runner.boot(b)
                res["boot"].append(whole)
                res["boot_in"].append(inproc)
            if os.environ.get("DISPLAY"):
                res["window"].append(runner.window(b))
            for kind, name, replay in levels[b["name"]]:
                res["levels"].setdefault((kind, name), []).append(runner.play(b, kind, name, replay))
                if b["name"] == "after" and (kind, name) == SAVES_LEVEL:
                    saves_in_frame.append(runner.play(b, kind, name, replay, ["--saves-in-frame"]))
    scaling = {b["name"]: runner.scaling(b) for b in builds}
    png, blocks = plot(args.out, scaling)

    def level_figure(build, key, field):
        runs = results[build]["levels"].get(key)
        return median([r[field] for r in runs]) if runs else None

    keys = sorted(set(results["before"]["levels"]) | set(results["after"]["levels"]))
    heaviest = max(keys, key=lambda k: max(r["objects"] for b in ("after", "before")
                                           for r in results[b]["levels"].get(k, [{"objects": 0}])))
    saves_level = SAVES_LEVEL
    lines = ["Before: `%s`; after: `%s`. One core (taskset -c %d), median of %d runs (boot: of %d), "
             "the builds taking turns; data folders in %s." % (builds[0]["rev"][:12], builds[1]["rev"][:12], args.core,
                                                               args.runs, 3 * args.runs,
                                                               args.data_root or tempfile.gettempdir()), "",
             "| goal | before | after | target |", "|---|---|---|---|"]

    def row(label, before, after, target, digits=1):
        lines.append("| %s | %s | %s | %s |" % (label, fmt(before, digits), fmt(after, digits), target))

    row("headless boot to GameMain, in process (ms)", median(results["before"]["boot_in"]),
        median(results["after"]["boot_in"]), "≤ 8")
    row("headless boot, whole process (ms)", median(results["before"]["boot"]), median(results["after"]["boot"]),
        "≤ 20")
    row("window: spawn to exit of a one-frame run (ms)", median(results["before"]["window"]),
        median(results["after"]["window"]), "first frame ≤ 120")
    row("longest save wait of a frame, %s/%s (µs; before: the current build with --saves-in-frame)" % saves_level,
        median([r["save_us"] for r in saves_in_frame]), level_figure("after", saves_level, "save_us"),
        "no stall over 1,000", 0)
    row("longest frame of that play (µs; after: its first frame, which opens the menu form and lays out its text)",
        level_figure("before", saves_level, "max_us"), level_figure("after", saves_level, "max_us"), "", 0)
    slowest = {b: min((level_figure(b, k, "fps") or 1e18, k) for k in keys if results[b]["levels"].get(k))
               for b in ("before", "after")}
    row("slowest level, whole-process frames/s (%s / %s)" % ("/".join(slowest["before"][1]),
                                                             "/".join(slowest["after"][1])),
        slowest["before"][0], slowest["after"][0], "≥ 10,000", 0)
    row("Playing frame on the heaviest level, %s/%s (µs)" % heaviest, level_figure("before", heaviest, "frame_us"),
        level_figure("after", heaviest, "frame_us"), "≤ 40")
    per = {(w, b): k for _, w, b, k in blocks}
    row("frame cost per patrol guard (µs)", per.get(("guards", "before")), per.get(("guards", "after")), "", 2)
    row("frame cost per prop (µs)", per.get(("props", "before")), per.get(("props", "after")), "", 2)
    lines += ["", "| level | objects | frames | frames/s before | frames/s after | frame µs before | frame µs after |",
              "|---|---|---|---|---|---|---|"]
    with open(os.path.join(args.out, "levels.csv"), "w") as csv:
        csv.write("type,level,objects,frames,fps_before,fps_after,frame_us_before,frame_us_after\n")
        for key in keys:
            objects = level_figure("after", key, "objects") or level_figure("before", key, "objects")
            frames = level_figure("after", key, "frames") or level_figure("before", key, "frames")
            vals = [level_figure(b, key, f) for f in ("fps", "frame_us") for b in ("before", "after")]
            lines.append("| %s/%s | %d | %d | %s | %s | %s | %s |" % (key[0], key[1], objects, frames, fmt(vals[0], 0),
                                                                   fmt(vals[1], 0), fmt(vals[2]), fmt(vals[3])))
            csv.write("%s,%s,%d,%d,%s\n" % (key[0], key[1], objects, frames,
                                            ",".join("" if v is None else "%.2f" % v for v in vals)))
    text = "\n".join(lines) + "\n"
    open(os.path.join(args.out, "compare.md"), "w").write(text)
    print(text)
    log("wrote", os.path.join(args.out, "compare.md"), "and", png)


if __name__ == "__main__":
    main()
