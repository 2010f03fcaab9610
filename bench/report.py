#!/usr/bin/env python3
"""Times glyphix-cli against sed and prints every benchmark figure as one Markdown table set.

Reads the Google Benchmark JSON files that bench/run.sh writes into --results, and the fixtures
that bench_fixtures wrote into its fixtures/ directory.
"""

import argparse
import datetime
import json
import os
import platform
import statistics
import subprocess
import tempfile
import time

SIZES = ["10KB", "100KB", "1MB", "10MB"]
RUNS = 5


def load(results, name):
    path = os.path.join(results, name + ".json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return json.load(f).get("benchmarks", [])


def index(benchmarks):
    """Benchmarks by their name without Google Benchmark's suffixes ("/real_time")."""
    found = {}
    for b in benchmarks:
        parts = [p for p in b["name"].split("/") if p != "real_time" and not p.startswith("iterations:")]
        found["/".join(parts)] = b
    return found


def ms(b):
    if b is None or b.get("error_occurred"):
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def fmt_ms(value):
    if value is None:
        return "-"
    return f"{value:.3f}" if value < 1 else f"{value:.1f}" if value < 100 else f"{value:.0f}"


def fmt_ratio(value):
    return "-" if value is None else f"{value:.2f}"


def why_missing(b):
    if b is None:
        return "not run"
    return b.get("error_message", "") if b.get("error_occurred") else ""


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    when = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    return f"{os.cpu_count()} CPUs ({model}), {platform.system()} {platform.release()}, {when}"


def timed(command, stdin_path, stdout_path):
    """Wall seconds and peak resident kilobytes (GNU time) of one whole process."""
    with tempfile.NamedTemporaryFile(mode="r", suffix=".time") as peak:
        with open(stdin_path, "rb") as stdin, open(stdout_path, "wb") as stdout:
            start = time.perf_counter()
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command,
                           stdin=stdin, stdout=stdout, check=True)
            seconds = time.perf_counter() - start
        kilobytes = int(peak.read().split()[-1])
    return seconds, kilobytes


def median_run(command, stdin_path, stdout_path):
    runs = [timed(command, stdin_path, stdout_path) for _ in range(RUNS)]
    return statistics.median(r[0] for r in runs), max(r[1] for r in runs)


def cli_against_sed(fixtures, cli):
    text = os.path.join(fixtures, "prose.txt")
    key = os.path.join(fixtures, "Mixed100.dek")
    script = os.path.join(fixtures, "Mixed100.sed")
    empty = os.path.join(fixtures, "empty.txt")
    open(empty, "wb").close()
    out = os.path.join(fixtures, "out.txt")
    size = os.path.getsize(text)
    rows = []
    for name, command in [("glyphix-cli encode --file Mixed100.dek", [cli, "encode", "--file", key]),
                          ("glyphix-cli --raw encode --file Mixed100.dek",
                           [cli, "--raw", "encode", "--file", key]),
                          ("sed -f Mixed100.sed (one s///g a pair)", ["sed", "-f", script])]:
        seconds, peak = median_run(command, text, out)
        _, base = timed(command, empty, out)
        rows.append((name, seconds, peak, base, (peak - base) * 1024 / size))
    return rows


CODEBOOKS = ["Codebook26041", "Codebook26041Shared"]
CODEBOOK_SIZES = ["1MB", "10MB"]
# A decode by a hash of the coded groups, reading the pairs from the .tsv that bench_fixtures
# writes: what a hand-written script would do, for scale (it has no pair order, no refusals and
# no advance).
PERL_WORD_HASH = (r'open(my $f, "<", shift) or die; my %h;'
                  r' while (<$f>) { chomp; my ($p, $c) = split /\t/; $h{$c} = $p }'
                  r' local $/; my $t = <STDIN>;'
                  r' $t =~ s/(\d{5})/exists $h{$1} ? $h{$1} : $1/ge; print $t')


def print_codebooks(engine, fixtures, cli, misses):
    """The 26,041-word codebooks beside the Leet key's rows of the same size and way."""
    print("\n## The 26,041-word codebooks beside the Leet key\n")
    print("Codebook26041 codes every word of its own text as five digits, which no word holds; "
          "Codebook26041Shared as five signs of 0-9 and a-f, which the words hold too, so that "
          "refusals are possible. Times in ms in process; Leet on "
          "prose of the same size and way. Targets for Codebook26041's decode of 10 MB: at most "
          "10 times Leet's, and no slower than its encode.\n")
    print("| Key | Way | Size | ms | Leet ms | / Leet | Decode / encode |")
    print("|---|---|---|---|---:|---:|---:|")
    for key in CODEBOOKS:
        for size in CODEBOOK_SIZES:
            encode = ms(engine.get(f"engine/{key}/words/encode/{size}"))
            for way in ["encode", "decode"]:
                time = ms(engine.get(f"engine/{key}/words/{way}/{size}"))
                leet = ms(engine.get(f"engine/Leet/prose/{way}/{size}"))
                over_leet = time / leet if time and leet else None
                over_encode = time / encode if way == "decode" and time and encode else None
                if key == CODEBOOKS[0] and way == "decode" and size == "10MB":
                    if over_leet is not None and over_leet > 10:
                        misses.append(f"{key} decode {size} / Leet {over_leet:.1f} > 10")
                    if over_encode is not None and over_encode > 1:
                        misses.append(f"{key} decode {size} / encode {over_encode:.2f} > 1")
                print(f"| {key} | {way} | {size} | {fmt_ms(time)} | {fmt_ms(leet)} | "
                      f"{fmt_ratio(over_leet)} | {fmt_ratio(over_encode)} |")

    key = os.path.join(fixtures, CODEBOOKS[0] + ".dek")
    text = os.path.join(fixtures, "words.txt")
    encoded = os.path.join(fixtures, "words.encoded")
    decoded = os.path.join(fixtures, "words.decoded")
    rows = [("glyphix-cli encode", [cli, "encode", "--file", key], text, encoded),
            ("glyphix-cli decode", [cli, "decode", "--file", key], encoded, decoded),
            ("perl word hash decode",
             ["perl", "-e", PERL_WORD_HASH, os.path.join(fixtures, CODEBOOKS[0] + ".tsv")],
             encoded, decoded + ".perl")]
    print(f"\nWhole processes on words.txt (10 MB) and its encoding, median of {RUNS} runs:\n")
    print("| Command | Median s |")
    print("|---|---:|")
    for name, command, source, out in rows:
        print(f"| {name} | {median_run(command, source, out)[0]:.3f} |")


LARGE_KEYS = ["Leet", "Large32768", "Codebook"]
SIDE_SIZES = [("4MB", "prose-4MB.txt"), ("10MB", "prose.txt")]


def cli_large_keys(fixtures, cli):
    """Median seconds of glyphix-cli encoding each text with each key, and decoding the result."""
    times = {}
    for size, name in SIDE_SIZES:
        text = os.path.join(fixtures, name)
        for key in LARGE_KEYS:
            path = os.path.join(fixtures, key + ".dek")
            encoded = os.path.join(fixtures, f"{key}-{size}.encoded")
            decoded = os.path.join(fixtures, f"{key}-{size}.decoded")
            times[(key, "encode", size)] = median_run([cli, "encode", "--file", path], text,
                                                      encoded)[0] * 1000
            times[(key, "decode", size)] = median_run([cli, "decode", "--file", path], encoded,
                                                      decoded)[0] * 1000
    return times


def print_large_keys(engine, cli_times, misses):
    print("\n## Large keys beside the Leet key: prose, one run\n")
    print("Leet has 3 pairs, Large32768 32,768 random plain sides, Codebook every word of the "
          "text's vocabulary (320 pairs). Times in ms; ratio to the Leet key on the same text "
          "and path (target for Large32768: at most 10).\n")
    print("| Path | Way | Size | Leet ms | Large32768 ms | Large / Leet | Codebook ms "
          "| Codebook / Leet |")
    print("|---|---|---|---:|---:|---:|---:|---:|")
    paths = [("engine, 8-bit", lambda k, w, s: ms(engine.get(f"engine/{k}/prose/{w}/{s}"))),
             ("engine, UTF-16 outside the set",
              lambda k, w, s: ms(engine.get(f"engine16wide/{k}/prose/{w}/{s}"))),
             ("glyphix-cli", lambda k, w, s: cli_times.get((k, w, s)))]
    for label, get in paths:
        for way in ["encode", "decode"]:
            for size, _ in SIDE_SIZES:
                leet, large, book = (get(k, way, size) for k in LARGE_KEYS)
                large_ratio = large / leet if large and leet else None
                book_ratio = book / leet if book and leet else None
                if large_ratio is not None and large_ratio > 10:
                    misses.append(f"Large32768 / Leet {large_ratio:.1f} > 10 for {label} "
                                  f"{way} {size}")
                print(f"| {label} | {way} | {size} | {fmt_ms(leet)} | {fmt_ms(large)} | "
                      f"{fmt_ratio(large_ratio)} | {fmt_ms(book)} | {fmt_ratio(book_ratio)} |")


OTHER_SCRIPTS = [("Cyrillic33", "cyrillic"), ("CjkCodebook5000", "cjk")]


def print_other_scripts(engine, fixtures, cli, misses):
    """The keys in other scripts on their own text beside the Leet key on English, size for size."""
    files = {"1MB": "-1MB.txt", "10MB": ".txt"}
    cli_times = {}
    for key, text in [("Leet", "prose")] + OTHER_SCRIPTS:
        for size, suffix in files.items():
            path = os.path.join(fixtures, key + ".dek")
            source = os.path.join(fixtures, text + suffix)
            encoded = os.path.join(fixtures, f"{key}-{size}.encoded")
            decoded = os.path.join(fixtures, f"{key}-{size}.decoded")
            cli_times[(key, "encode", size)] = median_run([cli, "encode", "--file", path], source,
                                                          encoded)[0] * 1000
            cli_times[(key, "decode", size)] = median_run([cli, "decode", "--file", path], encoded,
                                                          decoded)[0] * 1000
    print("\n## Keys in other scripts beside the Leet key, one run\n")
    print("Cyrillic33: the 33 Russian letters to their Latin transliteration, on Russian prose; "
          "CjkCodebook5000: 5,000 words of 1 to 4 ideographs to groups of four digits, on text of "
          "those words. Leet on English prose of the same size in UTF-8. The engine's Leet figure "
          "is its 8-bit one, the others' text is code points. Ratio to the Leet key (target: at "
          "most 1.5).\n")
    print("| Path | Way | Size | Leet ms | Cyrillic33 ms | Cyrillic33 / Leet | CjkCodebook5000 ms "
          "| CjkCodebook5000 / Leet |")
    print("|---|---|---|---:|---:|---:|---:|---:|")
    paths = [("engine", "engine", "engine32"), ("engine, UTF-16", "engine16", "engine16")]
    for way in ["encode", "decode"]:
        for size in files:
            rows = [(label, ms(engine.get(f"{leet}/Leet/prose/{way}/{size}")),
                     [ms(engine.get(f"{other}/{k}/{t}/{way}/{size}")) for k, t in OTHER_SCRIPTS])
                    for label, leet, other in paths]
            rows.append(("glyphix-cli", cli_times[("Leet", way, size)],
                         [cli_times[(k, way, size)] for k, _ in OTHER_SCRIPTS]))
            for label, leet, others in rows:
                cells = []
                for (key, _), value in zip(OTHER_SCRIPTS, others):
                    ratio = value / leet if value and leet else None
                    if ratio is not None and ratio > 1.5 and size == "10MB":
                        misses.append(f"{key} / Leet {ratio:.2f} > 1.5 for {label} {way} {size}")
                    cells += [fmt_ms(value), fmt_ratio(ratio)]
                print(f"| {label} | {way} | {size} | {fmt_ms(leet)} | " + " | ".join(cells) + " |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", required=True)
    parser.add_argument("--cli", required=True)
    args = parser.parse_args()

    engine = index(load(args.results, "engine"))
    for name in sorted(os.listdir(args.results)):
        if name.startswith("memory_") and name.endswith(".json"):
            engine.update(index(load(args.results, name[:-len(".json")])))
    key_files = index(load(args.results, "key_files"))
    key_check = index(load(args.results, "key_check"))
    window = index(load(args.results, "window"))
    misses = []

    print(f"Machine: {machine()}\n")
    print("## Engine against the floor and the literal steps\n")
    print("Times in ms a call; MB/s of the text translated (for decoding, the encoded text).\n")
    print("| Key | Text | Way | Size | Engine ms | Engine MB/s | Floor ms | Engine/floor "
          "| Literal ms | Literal/engine |")
    print("|---|---|---|---|---:|---:|---:|---:|---:|---:|")
    skipped = []
    keys = []
    for name in engine:
        parts = name.split("/")
        if parts[0] == "engine" and parts[1] not in keys:
            keys.append(parts[1])
    for key in keys:
        for text in ["dense", "prose"]:
            for way in ["encode", "decode"]:
                for size in SIZES:
                    tail = f"{key}/{text}/{way}/{size}"
                    e = engine.get("engine/" + tail)
                    f = engine.get("floor/" + tail)
                    lit = engine.get("literal/" + tail)
                    te, tf, tl = ms(e), ms(f), ms(lit)
                    if e is None:
                        continue
                    rate = e.get("bytes_per_second", 0) / 1e6 if te is not None else None
                    over_floor = te / tf if te and tf else None
                    literal_ratio = tl / te if te and tl else None
                    if over_floor is not None and key in ("Leet", "Mixed100") and over_floor > 2:
                        misses.append(f"engine/floor {over_floor:.2f} > 2 on {tail}")
                    for label, b in [("floor", f), ("literal", lit)]:
                        if ms(b) is None:
                            skipped.append(f"{label} {tail}: {why_missing(b)}")
                    print(f"| {key} | {text} | {way} | {size} | {fmt_ms(te)} | "
                          f"{'-' if rate is None else f'{rate:.1f}'} | {fmt_ms(tf)} | "
                          f"{fmt_ratio(over_floor)} | {fmt_ms(tl)} | {fmt_ratio(literal_ratio)} |")
    if skipped:
        print("\nReferences left out (a run is left out when it would take over a minute):\n")
        for line in skipped:
            print(f"- {line}")

    print("\n## Growth from 1 MB to 10 MB (target: at most 11)\n")
    print("| Method | Key | Text | Way | 1 MB ms | 10 MB ms | 10 MB / 1 MB |")
    print("|---|---|---|---|---:|---:|---:|")
    for method in ["engine", "engine16"]:
        for key in keys:
            for text in ["dense", "prose"]:
                for way in ["encode", "decode"]:
                    small = ms(engine.get(f"{method}/{key}/{text}/{way}/1MB"))
                    large = ms(engine.get(f"{method}/{key}/{text}/{way}/10MB"))
                    if small is None or large is None:
                        continue
                    growth = large / small
                    if growth > 11:
                        misses.append(f"growth {growth:.1f} > 11 for {method} {key} {text} {way}")
                    print(f"| {method} | {key} | {text} | {way} | {fmt_ms(small)} | "
                          f"{fmt_ms(large)} | {growth:.2f} |")
    print("\nengine16 is the main window's path: the text as UTF-16.")

    print("\n## Memory of one translation of a 10 MB text (target: at most 4x over the base)\n")
    print("| Path | Key | Text | Peak RSS MB | Peak over base / text size |")
    print("|---|---|---|---:|---:|")
    for name, b in engine.items():
        parts = name.split("/")
        if parts[0] not in ("memory", "memory16") or b.get("error_occurred"):
            continue
        ratio = b["peak_over_base_x"]
        if ratio > 4:
            misses.append(f"memory {ratio:.1f}x > 4 for {name}")
        path = "8-bit" if parts[0] == "memory" else "UTF-16"
        print(f"| {path} | {parts[1]} | {parts[2]} | {b['peak_bytes'] / 1e6:.0f} | {ratio:.2f} |")

    print("\n## Key files\n")
    print("| Operation | ms |")
    print("|---|---:|")
    labels = {"keyfile/read_decode/32768": "ReadCompiledKey + DecodeKeyPairs, 32,768 pairs",
              "keyfile/build_write/32768": "BuildCompiledKey + WriteCompiledKey, 32,768 pairs",
              "keyfile/load_list/1000": "LoadList over 1,000 compiled keys (one loaded)"}
    for name, label in labels.items():
        print(f"| {label} | {fmt_ms(ms(key_files.get(name)))} |")

    print("\n## Check of source keys\n")
    print("ParseSourceKeyPairs + CheckSourceKey on crafted keys: twice the pairs, each twice as "
          "long, at each step (runs: sides of 'a' ended by six random letters; random: random "
          "letters). Growth: the time's ratio to the size before, as a factor a doubling of the "
          "file (target: at most about 2.2).\n")
    print("| Sides | 1 MB ms | 4 MB ms | 16 MB ms | Growth a doubling, 1 to 4 MB | 4 to 16 MB |")
    print("|---|---:|---:|---:|---:|---:|")
    for sides in ("runs", "random"):
        times = [ms(key_check.get(f"keycheck/{sides}/{size}")) for size in
                 ("1000000", "4000000", "16000000")]
        growth = [None if a is None or b is None else (b / a) ** 0.5
                  for a, b in zip(times, times[1:])]
        print(f"| {sides} | " + " | ".join(fmt_ms(t) for t in times) + " | " +
              " | ".join(fmt_ratio(g) for g in growth) + " |")
        for g in growth:
            if g is not None and g > 2.2:
                misses.append(f"check growth {g:.2f} a doubling > 2.2 ({sides})")

    print("\n## glyphix-cli against sed: the 100-pair key on a 10 MB text\n")
    print(f"Whole processes, median of {RUNS} runs; peak RSS from GNU time, base from a run on "
          "empty input.\n")
    print("| Command | Median s | Peak RSS MB | Base RSS MB | Peak over base / text size |")
    print("|---|---:|---:|---:|---:|")
    rows = cli_against_sed(os.path.join(args.results, "fixtures"), args.cli)
    for name, seconds, peak, base, over in rows:
        print(f"| {name} | {seconds:.3f} | {peak / 1024:.1f} | {base / 1024:.1f} | {over:.2f} |")
    sed_seconds = rows[-1][1]
    ratio = rows[0][1] / sed_seconds
    print(f"\nglyphix-cli / sed time: {ratio:.2f} (target: at most 0.33)")
    if ratio > 1 / 3:
        misses.append(f"glyphix-cli/sed {ratio:.2f} > 0.33")

    print_codebooks(engine, os.path.join(args.results, "fixtures"), args.cli, misses)

    print_large_keys(engine, cli_large_keys(os.path.join(args.results, "fixtures"), args.cli),
                     misses)
    print_other_scripts(engine, os.path.join(args.results, "fixtures"), args.cli, misses)

    print("\n## Main window: 10 MB of prose, Encode clicked, result shown\n")
    print("| Key | Click to result ms | Peak RSS MB | RSS before click MB | "
          "Peak over it / text size |")
    print("|---|---:|---:|---:|---:|")
    for name, b in window.items():
        if b.get("error_occurred"):
            print(f"| {name.split('/')[1]} | {why_missing(b)} | | | |")
            continue
        print(f"| {name.split('/')[1]} | {fmt_ms(ms(b))} | {b['peak_bytes'] / 1e6:.0f} | "
              f"{b['rss_before_click'] / 1e6:.0f} | {b['peak_over_base_x']:.2f} |")

    print("\n## Targets missed\n")
    if misses:
        for line in misses:
            print(f"- {line}")
    else:
        print("None.")


if __name__ == "__main__":
    main()
