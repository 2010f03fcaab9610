#!/usr/bin/env python3
"""Keeps a run of bench/run.sh: writes its dated record under bench/records/ and puts its
current tables into docs/benchmarks.md.

The record holds when and where the run was made (date, commit, machine, load at its start and
end) and every table the run printed. The page holds blocks between two marks,

    <!-- bench/run.sh: NAME -->
    ...
    <!-- end of NAME -->

each replaced by what this run gives for NAME: "run" (one line naming the run and its record),
"peers" (peers.py's table of one line a row, with the run named), "stream against
TranslateWith" (bench_stream's table, with the run named), or the heading of a section
of report.py's table.md ("Targets missed"), whose body stands in the block. A block this run has
nothing for is left as it was, so a partial run changes only its own: bench/peers.py alone, with
--summary DIR/peers-summary.md and its table in DIR/peers.md, then this with --results DIR.
"""

import argparse
import datetime
import os
import platform
import re
import subprocess


def git(root, *args):
    try:
        return subprocess.run(["git", "-C", root, *args], capture_output=True, text=True,
                              check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()


def sections(markdown):
    """The body of each '## ' section of markdown, by its heading."""
    found = {}
    heading = None
    for line in markdown.splitlines():
        if line.startswith("## "):
            heading = line[3:].strip()
            found[heading] = []
        elif heading is not None:
            found[heading].append(line)
    return {h: "\n".join(body).strip() for h, body in found.items()}


def condensed(misses):
    """report.py's list of misses, one line a kind of miss: how many rows, and the worst."""
    kinds = {}
    for line in misses.splitlines():
        match = re.match(r"- (.*?)(\d+(?:\.\d+)?)(x?) > (\S+)(.*)", line)
        if not match:
            continue
        what, figure, unit, bound, where = match.groups()
        kind = kinds.setdefault((what.strip(), bound), [])
        kind.append((float(figure), figure + unit, where.strip()))
    if not kinds:
        return misses
    lines = []
    for (what, bound), rows in kinds.items():
        worst = max(rows)
        rows_text = "1 row" if len(rows) == 1 else f"{len(rows)} rows"
        lines.append(f"- {what} over {bound}: {rows_text}, the worst {worst[1]} {worst[2]}".rstrip())
    return "\n".join(lines)


def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return f"{os.cpu_count()} CPUs ({model}), {platform.system()} {platform.release()}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--results", required=True, help="the run's bench-results directory")
    parser.add_argument("--root", required=True, help="the checkout")
    parser.add_argument("--started", required=True, help="UTC start, as date -u +%%FT%%TZ")
    parser.add_argument("--load-start", required=True, help="/proc/loadavg at the start")
    parser.add_argument("--page", help="the page to update (docs/benchmarks.md)")
    args = parser.parse_args()

    now = datetime.datetime.now(datetime.timezone.utc)
    commit = git(args.root, "rev-parse", "--short", "HEAD")
    subject = git(args.root, "log", "-1", "--format=%s")
    dirty = git(args.root, "status", "--porcelain", "--untracked-files=no") not in ("", "unknown")
    load_end = " ".join(read("/proc/loadavg").split()[:3])
    load_start = " ".join(args.load_start.split()[:3])
    parts = [("Tables", "table.md"), ("glyphix-cli's streams", "stream.md"),
             ("glyphix-cli beside its peers", "peers.md"),
             ("The stream against TranslateWith", "stream_whole.md"),
             ("The main window on one long line", "window_responsiveness.txt")]

    name = f"{now:%Y-%m-%d-%H%M}-{commit}.md"
    records = os.path.join(args.root, "bench", "records")
    os.makedirs(records, exist_ok=True)
    lines = [f"# Benchmark run of {now:%Y-%m-%d %H:%M} UTC", "",
             f"- Commit: {commit} ({subject}){', with changes not committed' if dirty else ''}",
             f"- Machine: {machine()}",
             f"- Started {args.started}, ended {now:%Y-%m-%dT%H:%M:%SZ}",
             f"- Load average (1, 5, 15 minutes): {load_start} at the start, {load_end} at the end",
             ""]
    for title, file in parts:
        text = read(os.path.join(args.results, file))
        if text is None:
            continue
        lines += [f"# {title}", ""]
        lines += ["```", text.strip(), "```"] if file.endswith(".txt") else [text.strip()]
        lines.append("")
    with open(os.path.join(records, name), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    print(f"record: bench/records/{name}")

    if not args.page:
        return
    run = (f"the run of {now:%Y-%m-%d %H:%M} UTC on {commit}, load {load_start} at its start "
           f"and {load_end} at its end; every table of it is in "
           f"[its record](../bench/records/{name})")
    blocks = {}
    summary = read(os.path.join(args.results, "peers-summary.md"))
    if summary:
        blocks["peers"] = f"From {run}.\n\n{summary.strip()}"
    stream_whole = read(os.path.join(args.results, "stream_whole.md"))
    if stream_whole:
        blocks["stream against TranslateWith"] = f"From {run}.\n\n{stream_whole.strip()}"
    table = read(os.path.join(args.results, "table.md"))
    if table:
        blocks["run"] = f"The tables below are from {run}."
        for heading, body in sections(table).items():
            blocks[heading] = condensed(body) if heading == "Targets missed" else body
    page = read(args.page)

    def replaced(match):
        key = match.group(1)
        found = blocks.get(key)
        if found is None:
            found = next((body for heading, body in blocks.items() if heading.startswith(key)),
                         None)
        if found is None:
            return match.group(0)
        return f"<!-- bench/run.sh: {key} -->\n{found}\n<!-- end of {key} -->"

    page = re.sub(r"<!-- bench/run\.sh: (.+?) -->\n.*?<!-- end of \1 -->", replaced, page,
                  flags=re.S)
    with open(args.page, "w", encoding="utf-8") as f:
        f.write(page)
    print(f"updated {os.path.relpath(args.page, args.root)}")


if __name__ == "__main__":
    main()
