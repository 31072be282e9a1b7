#!/usr/bin/python3
"""Compares the differential benchmark's output of two builds (the x87 unit and the software
format): how many results differ, by how many units in the last place, per range and kind of
formula; the first differing cases of each kind are shown."""
import collections
import struct
import sys


def ordered(bits):
    """The double's bits as an integer that orders like the values."""
    return bits if bits < 1 << 63 else (1 << 63) - bits


def main(unit_file, soft_file):
    counts = collections.Counter()
    differ = collections.Counter()
    worst = collections.Counter()
    shown = collections.defaultdict(list)
    with open(unit_file) as unit, open(soft_file) as soft:
        for line_unit, line_soft in zip(unit, soft):
            r, kind, x, value_unit, error_unit, formula = line_unit.rstrip("\n").split("\t")
            _, _, x2, value_soft, error_soft, formula2 = line_soft.rstrip("\n").split("\t")
            assert (x, formula) == (x2, formula2), "the two runs evaluated other cases"
            key = (r, kind)
            counts[key] += 1
            a, b = int(value_unit, 16), int(value_soft, 16)
            if a == b and error_unit == error_soft:
                continue
            nan = (a & 0x7FF0000000000000 == 0x7FF0000000000000 and a & 0xFFFFFFFFFFFFF) and \
                  (b & 0x7FF0000000000000 == 0x7FF0000000000000 and b & 0xFFFFFFFFFFFFF)
            ulps = 0 if nan else abs(ordered(a) - ordered(b))
            differ[key] += 1
            worst[key] = max(worst[key], ulps)
            if len(shown[key]) < 3:
                xv = struct.unpack("<d", struct.pack("<Q", int(x, 16)))[0]
                av = struct.unpack("<d", struct.pack("<Q", a))[0]
                bv = struct.unpack("<d", struct.pack("<Q", b))[0]
                text = bytes.fromhex(formula).decode("cp1252")
                shown[key].append(f"{text!r} X={xv!r}: unit {av!r} (error {error_unit}), "
                                  f"software {bv!r} (error {error_soft}), {ulps} ulp")
    total = sum(counts.values())
    total_differ = sum(differ.values())
    print("| range | formulas | results | differ | worst (ulp) |")
    print("|---|---|---:|---:|---:|")
    for key in sorted(counts):
        print(f"| {key[0]} | {key[1]} | {counts[key]} | {differ[key]} | {worst[key]} |")
    ordinary = sum(v for k, v in counts.items() if k[0] == "ordinary")
    ordinary_differ = sum(v for k, v in differ.items() if k[0] == "ordinary")
    print(f"\nordinary: {ordinary_differ} of {ordinary} differ; all: {total_differ} of {total}")
    for key in sorted(shown):
        print(f"\n{key[0]} {key[1]}:")
        for line in shown[key]:
            print("  " + line)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
