#!/usr/bin/env python3
"""The benchmarks' figures from the runs' results, and their checks.

    bench_figures.py expect WORKLOAD ROOT PATH...   prints the check line
        BENCHRD.COM must print for reading these files of the disc folder
        ROOT (PATH as DOS names it, e.g. D:\\BIG.BIN, or a folder D:\\TREE\\
        walked whole)
    bench_figures.py report RESULTS EXPECTED PAIR...  prints, per workload,
        each side's median time and spread and, for each PAIR "ours/peer",
        the ratio of the medians with the spread of the round-by-round
        ratios; exits 1 when a result is missing or its check differs.

    bench_figures.py resident MEMCHAIN-OUTPUT NAME   prints the bytes DOS
        keeps for the program NAME: every block its PSP owns, headers
        included
    bench_figures.py self MEMCHAIN-OUTPUT   prints the segment of MEMCHAIN's
        own PSP (decimal), the first memory past what was loaded before it
    bench_figures.py sum OUTPUT...   prints one result line for several
        BENCHRD runs that make one run between them (each of their OUTPUT
        files holds a BENCHRD line): their seconds summed, as "count C rate
        1000000 unit s check TEXT" with the check of the first; "missing"
        when a file has no BENCHRD line, "failed" when the checks differ

RESULTS lines: WORKLOAD SIDE ROUND then BENCHRD's line ("timer tsc rate R
elapsed E files N folders M bytes B sum S"), or "count C rate R unit U
check TEXT" of another counter (C hex, C / R in the unit U). EXPECTED lines: WORKLOAD then the check text.
"""
import os
import statistics
import sys
import zlib

BIOS_TICKS_PER_SECOND = 1193182 / 65536
RATE_TICKS = 18


def adler_of_file(dos_path, host_path):
    check = zlib.adler32(dos_path.encode("ascii") + b"\0")
    with open(host_path, "rb") as f:
        while True:
            piece = f.read(1 << 20)
            if not piece:
                return check
            check = zlib.adler32(piece, check)


def expect(root, paths):
    files = folders = size = total = 0
    for dos_path in paths:
        # D:\A\B -> ROOT/A/B
        relative = dos_path[3:].replace("\\", "/")
        host = os.path.join(root, relative)
        if dos_path.endswith("\\"):
            for folder, subfolders, names in os.walk(host):
                folders += 1
                below = os.path.relpath(folder, host)
                prefix = dos_path if below == "." else dos_path + below.replace("/", "\\") + "\\"
                for name in names:
                    files += 1
                    size += os.path.getsize(os.path.join(folder, name))
                    total += adler_of_file(prefix + name, os.path.join(folder, name))
        else:
            files += 1
            size += os.path.getsize(host)
            total += adler_of_file(dos_path, host)
    return "files %d folders %d bytes %d sum %X" % (files, folders, size, total & 0xFFFFFFFF)


def parse_result(words):
    """(seconds, check) of one result line's words after WORKLOAD SIDE ROUND."""
    fields = dict(zip(words[0::2], words[1::2]))
    if "timer" in fields:
        rate = int(fields["rate"], 16) * BIOS_TICKS_PER_SECOND / RATE_TICKS
        seconds = int(fields["elapsed"], 16) / rate
        check = "files %s folders %s bytes %s sum %s" % (
            fields["files"], fields["folders"], fields["bytes"], fields["sum"])
        return seconds, check, "s"
    check = " ".join(words[words.index("check") + 1:])
    return int(fields["count"], 16) / float(fields["rate"]), check, fields.get("unit", "s")


def spread(values):
    low, high, middle = min(values), max(values), statistics.median(values)
    return "%.3f-%.3f, +-%.1f %%" % (low, high, 50 * (high - low) / middle)


def report(results_path, expected_path, pairs):
    expected = {}
    with open(expected_path) as f:
        for line in f:
            workload, check = line.rstrip("\n").split(" ", 1)
            expected[workload] = check
    times = {}  # workload -> side -> {round: seconds}
    units = {}
    failed = False
    with open(results_path) as f:
        for line in f:
            words = line.split()
            if len(words) < 4:
                continue
            workload, side, round_ = words[0], words[1], int(words[2])
            if words[3].startswith("failed") or words[3] == "missing":
                print("FAILED: %s %s round %d: %s" % (workload, side, round_, " ".join(words[3:])))
                failed = True
                continue
            seconds, check, unit = parse_result(words[3:])
            units[workload] = unit
            if check != expected.get(workload):
                print("FAILED: %s %s round %d read %s, the image holds %s"
                      % (workload, side, round_, check, expected.get(workload)))
                failed = True
                continue
            times.setdefault(workload, {}).setdefault(side, {})[round_] = seconds
    for workload in sorted(times):
        sides = times[workload]
        print("%s (%s)" % (workload, expected[workload]))
        for side in sorted(sides):
            values = list(sides[side].values())
            print("  %-14s median %.3f %s over %d runs (%s)"
                  % (side, statistics.median(values), units[workload], len(values),
                     spread(values)))
        for pair in pairs:
            ours, peer = pair.split("/")
            if ours not in sides or peer not in sides:
                continue
            rounds = sorted(set(sides[ours]) & set(sides[peer]))
            ratio = statistics.median(sides[ours].values()) / statistics.median(sides[peer].values())
            per_round = [sides[ours][r] / sides[peer][r] for r in rounds]
            print("  ratio %s / %s: %.2f (round by round %s)" % (ours, peer, ratio, spread(per_round)))
    return 1 if failed else 0


def memory_blocks(path):
    blocks = []
    with open(path, errors="replace") as f:
        for line in f:
            words = line.split()
            if len(words) >= 7 and words[0] == "block":
                name = words[7] if len(words) > 7 else ""
                blocks.append((int(words[1], 16), int(words[3], 16), int(words[5]), name))
            elif len(words) == 2 and words[0] == "self":
                blocks.append(("self", int(words[1], 16)))
    return blocks


def resident(path, name):
    blocks = [b for b in memory_blocks(path) if b[0] != "self"]
    owners = {owner for segment, owner, _, block_name in blocks
              if block_name.upper() == name.upper() and owner == segment + 1}
    if len(owners) != 1:
        print("FAILED: %s holds %d programs named %s" % (path, len(owners), name), file=sys.stderr)
        return 1
    print(sum(size for _, owner, size, _ in blocks if owner in owners))
    return 0


def self_segment(path):
    for block in memory_blocks(path):
        if block[0] == "self":
            print(block[1])
            return 0
    print("FAILED: %s has no self line" % path, file=sys.stderr)
    return 1


def benchrd_line(path):
    """The words of the BENCHRD line in a run's output, or None. A command's
    own output may come before it on the line (FreeCOM's CLS writes a form
    feed)."""
    try:
        with open(path, errors="replace") as f:
            for line in f:
                at = line.find("timer ")
                if at < 0:
                    at = line.find("failed")
                if at >= 0:
                    return line[at:].split()
    except OSError:
        pass
    return None


def sum_runs(paths):
    total = 0.0
    checks = set()
    for path in paths:
        words = benchrd_line(path)
        if words is None:
            print("missing")
            return 0
        if words[0].startswith("failed"):
            print(" ".join(words))
            return 0
        seconds, check, _ = parse_result(words)
        total += seconds
        checks.add(check)
    if len(checks) != 1:
        print("failed: the parts read different bytes")
        return 0
    print("count %X rate 1000000 unit s check %s" % (round(total * 1e6), checks.pop()))
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "resident":
        return resident(argv[2], argv[3])
    if len(argv) == 3 and argv[1] == "self":
        return self_segment(argv[2])
    if len(argv) >= 4 and argv[1] == "expect":
        print(argv[2] + " " + expect(argv[3], argv[4:]))
        return 0
    if len(argv) >= 3 and argv[1] == "sum":
        return sum_runs(argv[2:])
    if len(argv) >= 4 and argv[1] == "report":
        return report(argv[2], argv[3], argv[4:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
