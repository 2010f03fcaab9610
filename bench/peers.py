#!/usr/bin/env python3
"""glyphix-cli beside the programs a user would reach for instead, in one alternated run.

Every row is one key, one text and one way. Each command of a row first runs once with its
output hashed and compared with glyphix-cli's; a command whose output differs is named and not
timed. Then the commands that agree run in turn, round after round (each round starting one
command further on), each a whole process pinned to one processor, reading the text from a file
on standard input and writing to /dev/null. Quoted are the medians of CPU time (user + system,
from the kernel's accounting of the finished process, start-up included), of wall time, and of
each round's ratio of the command's CPU time to glyphix-cli's (above 1: glyphix-cli is faster).

The keys come from the .tsv files that bench_fixtures writes beside each compiled key; each peer
gets the same pairs in key order in its own language (sed and perl s///g chains, perl tr///,
python3's str.replace chain and str.translate, a uconv transliterator, perl and python3 word
hashes). Peers that take only one-character pairs (tr, str.translate) are given the key's
one-character pairs and are marked so; their output check says whether that is the same
translation on this text.

    bench/peers.py --fixtures build-bench/bench-results/fixtures --cli build-bench/bin/glyphix-cli
    bench/peers.py ... --before /path/to/older/glyphix-cli --runs 7
    bench/peers.py ... --rows Leet --quick        # one round, 10 MB only, for a quick look
"""

import argparse
import datetime
import hashlib
import os
import re
import statistics
import subprocess
import sys
import time

# The record's script, for the machine's description, without leaving its bytecode in bench/.
sys.dont_write_bytecode = True
from write_record import machine  # noqa: E402

MB = 1000 * 1000


def read_pairs(path):
    pairs = []
    with open(path, encoding="utf-8", newline="\n") as f:
        for line in f:
            plain, coded = line.rstrip("\n").split("\t")
            pairs.append((plain, coded))
    return pairs


def directed(pairs, way):
    """(search text, replacement) in key order."""
    return [(p, c) if way == "encode" else (c, p) for p, c in pairs]


def one_character(pairs):
    return [(s, r) for s, r in pairs if len(s) == 1 and len(r) == 1]


def sed_script(pairs):
    def pattern(text):
        return "".join("\\" + c if c in "\\/.*[]^$" else c for c in text)

    def replacement(text):
        return "".join("\\" + c if c in "\\/&\n" else c for c in text)

    return "".join(f"s/{pattern(s)}/{replacement(r)}/g\n" for s, r in pairs)


def perl_quoted(text):
    """Every character but letters and digits escaped: literal in a pattern and in a
    replacement alike."""
    return "".join(c if c.isalnum() or ord(c) > 127 else "\\" + c for c in text)


def perl_substitutions(pairs):
    # Bytes in, bytes out: the UTF-8 of the search texts matches the UTF-8 of the text.
    return "".join(f"s/{perl_quoted(s)}/{perl_quoted(r)}/g;\n" for s, r in pairs)


def perl_tr(pairs):
    def escaped(text):
        return "".join("\\" + c if c in "\\/-" else c for c in text)

    search = "".join(s for s, _ in pairs)
    replacement = "".join(r for _, r in pairs)
    return f"use utf8;\ntr/{escaped(search)}/{escaped(replacement)}/;\n"


def python_chain(pairs):
    lines = ["import sys", "t = sys.stdin.buffer.read().decode('utf-8')"]
    lines += [f"t = t.replace({s!r}, {r!r})" for s, r in pairs]
    lines += ["sys.stdout.buffer.write(t.encode('utf-8'))"]
    return "\n".join(lines) + "\n"


def python_translate(pairs):
    table = {ord(s): r for s, r in pairs}
    return ("import sys\n"
            f"table = {table!r}\n"
            "t = sys.stdin.buffer.read().decode('utf-8')\n"
            "sys.stdout.buffer.write(t.translate(table).encode('utf-8'))\n")


def uconv_rules(pairs):
    def escaped(text):
        return "".join(f"\\u{ord(c):04X}" if ord(c) <= 0xFFFF else f"\\U{ord(c):08X}"
                       for c in text)

    return " ".join(f"{escaped(s)} > {escaped(r)};" for s, r in pairs)


# A word hash as a hand-written script does it: the pairs into a hash, each word of the text
# (letters when encoding, groups of five digits when decoding) looked up; no pair order, no
# refusals, no advance, so it is the same translation only for a codebook of whole words.
PERL_WORD_HASH = r'''
my ($tsv, $way) = @ARGV;
open(my $f, "<", $tsv) or die "$tsv: $!";
my %h;
while (<$f>) {
    chomp;
    my ($p, $c) = split /\t/;
    if ($way eq "encode") { $h{$p} = $c } else { $h{$c} = $p }
}
local $/;
my $t = <STDIN>;
if ($way eq "encode") { $t =~ s/([a-z]+)/exists $h{$1} ? $h{$1} : $1/ge }
else { $t =~ s/(\d{5})/exists $h{$1} ? $h{$1} : $1/ge }
print $t;
'''

PYTHON_WORD_HASH = r'''
import re, sys
tsv, way = sys.argv[1], sys.argv[2]
h = {}
with open(tsv, encoding="utf-8") as f:
    for line in f:
        p, c = line.rstrip("\n").split("\t")
        if way == "encode":
            h[p] = c
        else:
            h[c] = p
t = sys.stdin.buffer.read().decode("utf-8")
word = re.compile(r"[a-z]+" if way == "encode" else r"[0-9]{5}")
t = word.sub(lambda m: h.get(m.group(0), m.group(0)), t)
sys.stdout.buffer.write(t.encode("utf-8"))
'''


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return path


def peers_for(key, way, pairs, fixtures, scripts, python, codebook):
    """(name, command) of every peer for a key and a way."""
    tag = f"{key}-{way}"
    chars = one_character(pairs)
    only = "" if len(chars) == len(pairs) else " (its one-character pairs)"
    peers = []
    if codebook:
        tsv = os.path.join(fixtures, key + ".tsv")
        perl = write(os.path.join(scripts, "word_hash.pl"), PERL_WORD_HASH)
        py = write(os.path.join(scripts, "word_hash.py"), PYTHON_WORD_HASH)
        peers.append(("perl word hash", ["perl", perl, tsv, way]))
        peers.append(("python3 word hash (re.sub, dict)", [python, py, tsv, way]))
        return peers
    sed = write(os.path.join(scripts, tag + ".sed"), sed_script(pairs))
    peers.append(("sed (one s///g a pair)", ["env", "LC_ALL=C", "sed", "-f", sed]))
    perl = write(os.path.join(scripts, tag + ".pl"), perl_substitutions(pairs))
    peers.append(("perl -pe 's///g' a pair", ["perl", "-p", perl]))
    if chars:
        tr = write(os.path.join(scripts, tag + "-tr.pl"), perl_tr(chars))
        peers.append(("perl -CSD -pe 'tr///'" + only, ["perl", "-CSD", "-p", tr]))
    py = write(os.path.join(scripts, tag + "-replace.py"), python_chain(pairs))
    peers.append(("python3 str.replace chain", [python, py]))
    if chars:
        py = write(os.path.join(scripts, tag + "-translate.py"), python_translate(chars))
        peers.append(("python3 str.translate" + only, [python, py]))
    peers.append(("uconv -x (rules, one a pair)",
                  ["uconv", "-f", "utf-8", "-t", "utf-8", "-x", uconv_rules(pairs)]))
    if chars and all(ord(c) < 128 for s, r in chars for c in s + r):
        peers.append((TR + only,
                      ["tr", "".join(s for s, _ in chars), "".join(r for _, r in chars)]))
    return peers


def repeated(source, target, size):
    """source's bytes repeated to size bytes, written once."""
    if os.path.exists(target) and os.path.getsize(target) == size:
        return target
    with open(source, "rb") as f:
        data = f.read()
    with open(target, "wb") as out:
        left = size
        while left > 0:
            out.write(data[:left])
            left -= min(left, len(data))
    return target


def codebook_text(source, target, size):
    """About size bytes of source's words, each with the signs behind it, leaving out a word
    that is one of the two before it. glyphix-cli goes on searching a word's pair F - |R|
    characters beyond its coded group (the advance), so a word that comes again that soon is
    passed over and left to the shorter words inside it, which a word hash never does; two
    words of at least two letters between keep every occurrence at least 7 characters behind
    the last, and no word is longer than its code by more than 6. So this is a text on which
    both translations are the same (the output check says whether they are)."""
    with open(source, "rb") as f:
        data = f.read(2 * size)
    kept = []
    last = []
    length = 0
    for match in re.finditer(rb"([a-z]+)([^a-z]+)", data):
        word = match.group(1)
        if word in last:
            continue
        if length + len(match.group(0)) > size:
            break
        kept.append(match.group(0))
        length += len(match.group(0))
        last = (last + [word])[-2:]
    with open(target, "wb") as out:
        out.write(b"".join(kept))
    return target


# Floors rather than peers: reading the text and writing it, which no translation can beat, and
# coreutils' tr, a table a byte, the floor of a key of one-character pairs. cat's output is not
# compared; tr's is.
CAT = "cat (reads and writes only)"
TR = "tr (coreutils, a table a byte)"
FLOORS = {CAT, TR}


def hashed(command, stdin_path):
    """The SHA-256 of what the command writes, and its exit status."""
    digest = hashlib.sha256()
    with open(stdin_path, "rb") as stdin:
        process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        while True:
            chunk = process.stdout.read(1 << 20)
            if not chunk:
                break
            digest.update(chunk)
        error = process.stderr.read().decode(errors="replace").strip()
        process.wait()
    return digest.hexdigest(), process.returncode, error


def timed(command, stdin_path):
    """CPU seconds (user + system) and wall seconds of one whole process."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=stdin, stdout=devnull,
                                   stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"{command[0]} exited with {process.returncode}")
    return usage.ru_utime + usage.ru_stime, wall


def run_row(row, commands, runs, pin, out):
    """Checks, then times, one row's commands; prints its lines of the table and returns each
    timed command's median CPU seconds and ratio to glyphix-cli's."""
    name, text, size = row
    reference = None
    agreed = []
    checks = {}
    for label, command in commands:
        try:
            digest, status, error = hashed(pin + command, text)
        except OSError as error:
            checks[label] = f"not run: {error.strerror}"
            continue
        if status != 0:
            checks[label] = f"failed ({status}): {error.splitlines()[-1] if error else ''}"
            continue
        if reference is None:
            reference = digest
        if label == CAT:
            checks[label] = "not compared"
        else:
            checks[label] = "same" if digest == reference else "differs"
        if digest == reference or label == CAT:
            agreed.append((label, command))
    times = {label: [] for label, _ in agreed}
    for round_ in range(runs):
        order = agreed[round_ % len(agreed):] + agreed[:round_ % len(agreed)]
        for label, command in order:
            times[label].append(timed(pin + command, text))
    base = [cpu for cpu, _ in times[commands[0][0]]] if commands[0][0] in times else None
    figures = {}
    for label, _ in commands:
        if label not in times:
            print(f"| {name} | {label} | {checks[label]} | | | | |", file=out)
            continue
        cpu = statistics.median(t[0] for t in times[label])
        wall = statistics.median(t[1] for t in times[label])
        ratio = (statistics.median(t[0] / b for t, b in zip(times[label], base) if b > 0)
                 if base else None)
        rate = size / MB / cpu if cpu > 0 else float("inf")
        ratio_text = f"{ratio:.2f}" if ratio is not None else "-"
        figures[label] = (cpu, ratio)
        print(f"| {name} | {label} | {checks[label]} | {cpu:.3f} | {wall:.3f} | {rate:.0f} | "
              f"{ratio_text} |", file=out)
    out.flush()
    return figures, checks


def commit_of(root):
    try:
        return subprocess.run(["git", "-C", root, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--fixtures", required=True, help="bench_fixtures' directory")
    parser.add_argument("--cli", required=True, help="the glyphix-cli to time")
    parser.add_argument("--before", help="an older glyphix-cli to run beside it")
    parser.add_argument("--before-label", default="before")
    parser.add_argument("--runs", type=int, default=5, help="timed rounds (default 5)")
    parser.add_argument("--rows", default="", help="only rows whose name holds this text")
    parser.add_argument("--quick", action="store_true", help="one round, no 100 MB row")
    parser.add_argument("--summary", help="also write the table of one line a row here")
    parser.add_argument("--cpu", default=str(max(0, (os.cpu_count() or 1) - 1)),
                        help="the processor to pin every command to ('' for none)")
    args = parser.parse_args()
    runs = 1 if args.quick else args.runs
    # Debian's interpreter, as CI machines have it, rather than whichever python3 comes first.
    python = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else "python3"
    fixtures = args.fixtures
    scripts = os.path.join(fixtures, "peers")
    os.makedirs(scripts, exist_ok=True)

    prose = os.path.join(fixtures, "prose.txt")
    words = codebook_text(os.path.join(fixtures, "words.txt"),
                          os.path.join(fixtures, "words-1MB.txt"), 1 * MB)
    # The decode's input is glyphix-cli's own encoding; the encode row checks it.
    encoded = os.path.join(fixtures, "words-1MB.encoded")
    with open(words, "rb") as stdin, open(encoded, "wb") as stdout:
        subprocess.run([args.cli, "encode", "--file",
                        os.path.join(fixtures, "Codebook26041.dek")],
                       stdin=stdin, stdout=stdout, check=True)
    rows = [("Leet", "encode", "English prose, 10 MB", prose, False),
            ("Leet", "encode", "English prose, 100 MB",
             None if args.quick else repeated(prose, os.path.join(fixtures, "prose-100MB.txt"),
                                              100 * MB), False),
            ("Cyrillic33", "encode", "Russian prose, 10 MB",
             os.path.join(fixtures, "cyrillic.txt"), False),
            ("Codebook26041", "encode", "its words (none again within two), 1 MB", words, True),
            ("Codebook26041", "decode", "its words encoded, 1 MB", encoded, True)]

    pin = ["taskset", "-c", args.cpu] if args.cpu else []
    out = sys.stdout
    load = os.getloadavg()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    print(f"Peers: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC, commit "
          f"{commit_of(root)}, {machine()}, load {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} "
          f"at the start, {runs} alternated rounds, pinned to CPU {args.cpu or 'none'}.\n",
          file=out)
    print("| Row | Command | Output | CPU s | Wall s | MB/s (CPU) | × glyphix-cli's CPU |",
          file=out)
    print("|---|---|---|---:|---:|---:|---:|", file=out)
    summary = []
    for key, way, text_name, text, codebook in rows:
        name = f"{key} {way}, {text_name}"
        if text is None or args.rows not in name:
            continue
        dek = os.path.join(fixtures, key + ".dek")
        commands = [("glyphix-cli", [args.cli, way, "--file", dek])]
        if args.before:
            commands.append((f"glyphix-cli ({args.before_label})",
                             [args.before, way, "--file", dek]))
        if key == "Leet":
            commands.append(("glyphix-cli --raw", [args.cli, "--raw", way, "--file", dek]))
        pairs = directed(read_pairs(os.path.join(fixtures, key + ".tsv")), way)
        commands += peers_for(key, way, pairs, fixtures, scripts, python, codebook)
        commands.append((CAT, ["cat"]))
        print(f"running {name} ...", file=sys.stderr)
        size = os.path.getsize(text)
        figures, checks = run_row((name, text, size), commands, runs, pin, out)
        summary.append((name, size, commands, figures, checks))
    load = os.getloadavg()
    print(f"\nLoad at the end: {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}.", file=out)
    if args.summary:
        with open(args.summary, "w", encoding="utf-8") as f:
            write_summary(summary, args.before_label if args.before else None, f)


def write_summary(summary, before, out):
    """One line a row: glyphix-cli (and the build before it), and the fastest peer whose output
    was the same, with the ratio of its CPU time to glyphix-cli's."""
    mb = "MB/s (CPU)"
    before_columns = f" {before} {mb} |" if before else ""
    print(f"| Row | glyphix-cli {mb} |{before_columns} Fastest peer | Its {mb} | "
          "Peer's time / glyphix-cli's | Outputs |", file=out)
    print("|---|---:|" + ("---:|" if before else "") + "---|---:|---:|---|", file=out)
    for name, size, commands, figures, checks in summary:
        def rate(label):
            return f"{size / MB / figures[label][0]:.0f}" if label in figures else "-"

        cli = commands[0][0]
        peers = [label for label, _ in commands[1:]
                 if label in figures and label.split(" (its")[0] not in FLOORS
                 and not label.startswith(cli)]
        fastest = min(peers, key=lambda label: figures[label][0]) if peers else None
        compared = [label for label, _ in commands[1:] if label != CAT]
        same = sum(1 for label in compared if checks.get(label) == "same")
        before_cell = f" {rate(cli + ' (' + before + ')')} |" if before else ""
        ratio = figures[fastest][1] if fastest else None
        print(f"| {name} | {rate(cli)} |{before_cell} {fastest or '-'} | "
              f"{rate(fastest) if fastest else '-'} | "
              f"{f'{ratio:.2f}' if ratio is not None else '-'} | "
              f"{same} of {len(compared)} the same |", file=out)
    # Where glyphix-cli is behind: a peer that took less CPU time on a row, and the Leet rows'
    # own target, at least 1.5 times as fast as the python3 chain.
    behind = []
    for name, _, commands, figures, _ in summary:
        cli = commands[0][0]
        for label, (_, ratio) in figures.items():
            if label.startswith(cli) or label.split(" (its")[0] in FLOORS or ratio is None:
                continue
            if ratio < 1:
                behind.append(f"- {name}: {label} takes {ratio:.2f} of glyphix-cli's time")
            elif name.startswith("Leet") and "str.replace" in label and ratio < 1.5:
                behind.append(f"- {name}: {label} takes {ratio:.2f} of glyphix-cli's time "
                              "(target: at least 1.5)")
    if behind:
        print("\nWhere glyphix-cli is behind:\n", file=out)
        print("\n".join(behind), file=out)


if __name__ == "__main__":
    main()
