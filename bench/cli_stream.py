#!/usr/bin/env python3
"""Peak memory and time of whole glyphix-cli processes on texts of 1 MB and 100 MB (and 1 GB with
--gigabyte), beside sed, perl and cat on the same text: the table of docs/benchmarks.md's
section on streaming.

Every text is generated once into a file of the fixtures directory and read through standard
input; the result goes to /dev/null. With --before, a second glyphix-cli (an older build) runs
the same rows, each row alternating the two builds, so that both see the same machine.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

MB = 1000 * 1000


def timed(command, stdin_path):
    """Wall seconds and peak resident kilobytes (GNU time) of one whole process."""
    with tempfile.NamedTemporaryFile(mode="r", suffix=".time") as peak:
        with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as stdout:
            start = time.perf_counter()
            done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command,
                                  stdin=stdin, stdout=stdout, stderr=subprocess.PIPE)
            seconds = time.perf_counter() - start
        lines = peak.read().split()
    if done.returncode != 0:
        return None, None, done.stderr.decode(errors="replace").strip().splitlines()[-1:]
    return seconds, int(lines[-1]), None


def text_of(fixtures, size):
    """prose.txt repeated to size bytes (cut at the end), written once."""
    path = os.path.join(fixtures, f"prose-{size // MB}MB-stream.txt")
    if os.path.exists(path) and os.path.getsize(path) == size:
        return path
    with open(os.path.join(fixtures, "prose.txt"), "rb") as f:
        prose = f.read()
    with open(path, "wb") as out:
        left = size
        while left > 0:
            chunk = prose[:left]
            out.write(chunk)
            left -= len(chunk)
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--before", help="an older glyphix-cli to run beside --cli")
    parser.add_argument("--gigabyte", action="store_true", help="add rows of 1 GB")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    sizes = [1 * MB, 100 * MB] + ([1000 * MB] if args.gigabyte else [])
    keys = ["Leet", "Mixed100", "Large32768"]
    builds = [("after", args.cli)] + ([("before", args.before)] if args.before else [])
    pin = ["taskset", "-c", "0-3"]

    print("| Text | Command | Build | Seconds | Peak RSS MB |")
    print("|---|---|---|---:|---:|")
    for size in sizes:
        text = text_of(args.fixtures, size)
        rows = []
        for key in keys:
            path = os.path.join(args.fixtures, key + ".dek")
            for mode in ([], ["--raw"]):
                name = "glyphix-cli " + " ".join(mode + ["encode", "--file", key + ".dek"])
                rows.append((name, [(label, pin + [cli] + mode + ["encode", "--file", path])
                                    for label, cli in builds]))
        script = os.path.join(args.fixtures, "Mixed100.sed")
        rows.append(("sed -f Mixed100.sed", [("", pin + ["sed", "-f", script])]))
        rows.append(("perl -p (Mixed100 as s///g)",
                     [("", pin + ["perl", "-p", os.path.join(args.fixtures, "Mixed100.pl")])]))
        rows.append(("cat", [("", pin + ["cat"])]))
        runs = 1 if size >= 1000 * MB else args.runs
        for name, commands in rows:
            results = {label: [] for label, _ in commands}
            failed = {}
            for _ in range(runs):
                for label, command in commands:
                    seconds, peak, error = timed(command, text)
                    if error is not None:
                        failed[label] = error
                    else:
                        results[label].append((seconds, peak))
            for label, _ in commands:
                if label in failed:
                    print(f"| {size // MB} MB | {name} | {label} | failed: {failed[label]} | |")
                    continue
                seconds = statistics.median(r[0] for r in results[label])
                peak = max(r[1] for r in results[label]) / 1024
                print(f"| {size // MB} MB | {name} | {label} | {seconds:.2f} | {peak:.1f} |")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
