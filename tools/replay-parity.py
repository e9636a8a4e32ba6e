#!/usr/bin/env python3
"""Plays every replay of the suite on two builds of velmora-sim and tells where they differ.

    tools/replay-parity.py OTHER_SIM [--sim build/bin/velmora-sim] [--jobs 6] [--no-trace]

Takes the suite's own `velmora-sim play` and `velmora-sim session` commands (from ctest, so the
levels' replays on the level alone and along the progression, the test levels and the sessions
all come along), runs each with both binaries in a fresh data folder and compares what they
print: the states, the result and its frame count. Each play is run once more with `--trace 1`,
which prints every frame's figure and guard positions, so a change that moves a body without
changing the outcome shows too. A speed-up of the simulation must leave all of it unchanged.
Exits 1 when any output differs (the differing lines are shown), 0 when all are the same.
"""

import argparse
import concurrent.futures
import difflib
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def suite_commands(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], capture_output=True,
                             text=True, check=True)
    found = []
    for test in json.loads(listing.stdout)["tests"]:
        command = test.get("command") or []
        if len(command) > 1 and os.path.basename(command[0]) == "velmora-sim" and command[1] in ("play", "session"):
            cwd = next((p["value"] for p in test.get("properties", []) if p["name"] == "WORKING_DIRECTORY"), None)
            found.append((test["name"], command[1:], cwd))
    return found


def variants(commands, trace):
    for name, args, cwd in commands:
        yield name, args, cwd
        if trace and args[0] == "play" and "--trace" not in args:
            yield name + " --trace 1", args + ["--trace", "1"], cwd


def play(sim, args, cwd, data_root):
    with tempfile.TemporaryDirectory(prefix="velmora-parity-", dir=data_root) as data:
        done = subprocess.run([sim] + args + ["--data-dir", data], capture_output=True, text=True, cwd=cwd,
                              timeout=600)
    # The timing line is the only part of the output that may differ between two equal runs.
    lines = [l for l in done.stdout.splitlines() if not l.startswith("play time ")]
    return done.returncode, lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("other", help="the velmora-sim to compare with (say main's build)")
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "bin", "velmora-sim"))
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the ctest build folder to list")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("VELMORA_JOBS", "6")))
    parser.add_argument("--data-root", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    parser.add_argument("--no-trace", action="store_true", help="leave out the runs with --trace 1")
    args = parser.parse_args()
    runs = list(variants(suite_commands(args.build), not args.no_trace))
    if not runs:
        sys.exit("no velmora-sim play or session command in " + args.build)

    def compare(run):
        name, cmd, cwd = run
        mine = play(os.path.abspath(args.sim), cmd, cwd, args.data_root)
        theirs = play(os.path.abspath(args.other), cmd, cwd, args.data_root)
        return name, mine, theirs

    differ = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, mine, theirs in pool.map(compare, runs):
            if mine == theirs:
                continue
            differ += 1
            print("DIFFERS:", name, "(exit %d / %d)" % (mine[0], theirs[0]))
            diff = list(difflib.unified_diff(theirs[1], mine[1], "other", "this", lineterm="", n=1))
            print("\n".join(diff[:24]))
    print("%d of %d runs the same" % (len(runs) - differ, len(runs)))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
