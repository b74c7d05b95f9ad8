#!/usr/bin/env python3
"""Writes a synthetic copybook of N data description entries in fixed format.

The records look like the generated copybooks users feed to karto: level-01
records with groups nested five levels deep, OCCURS at several levels,
REDEFINES of items and of groups, COMP, COMP-3 and display numerics, SIGN
SEPARATE items, 88 levels, comment lines, entries written over two lines,
and VALUE literals continued on a line with a hyphen in column 7. Sequence
numbers fill columns 1-6; some lines carry an identification in 73-80.

Usage: gencopy.py N OUTFILE [SEED]
"""
import random
import sys


class Writer:
    def __init__(self, out, rng):
        self.out = out
        self.rng = rng
        self.seq = 0
        self.entries = 0
        self.indent = 0

    def _line(self, indicator, text, ident=""):
        self.seq += 10
        text = text[:65]
        line = "%06d%s%-65s" % (self.seq % 1000000, indicator, text)
        if ident:
            line += ident[:8]
        self.out.write(line.rstrip() + "\n" if not ident else line + "\n")

    def comment(self, text):
        self._line("*", "  " + text)

    def entry(self, level, name, clauses, value=None):
        """One entry; its text starts in Area A for 01/77, else indented."""
        self.entries += 1
        lev = int(level)
        if lev == 88:
            indent = self.indent + 4
        else:
            indent = 0 if lev in (1, 77) else 4 + 4 * min(lev // 5, 6)
            self.indent = indent
        words = ["%02d" % lev, name] + clauses
        if value is not None and len(value) > 30:
            self._continued(indent, words, value)
            return
        if value is not None:
            words += ["VALUE", "'" + value + "'"]
        text = " " * indent + "  ".join(words[:2])
        rest = words[2:]
        lines = []
        for w in rest:
            if len(text) + 1 + len(w) + 1 > 64:
                lines.append(text)
                text = " " * (indent + 4) + w
            else:
                text += " " + w
        lines.append(text + ".")
        ident = "BENCH%03d" % (self.seq // 10 % 1000) if self.rng.random() < 0.1 else ""
        for i, t in enumerate(lines):
            self._line(" ", t, ident if i == 0 else "")

    def _continued(self, indent, words, value):
        # A literal that runs past column 72 goes on in column 12 of a line
        # with a hyphen in column 7, opened again by a quote.
        head = " " * indent + " ".join(words) + " VALUE '"
        room = 65 - len(head)
        if room < 4:
            self._line(" ", " " * indent + " ".join(words))
            head = " " * (indent + 4) + "VALUE '"
            room = 65 - len(head)
        self._line(" ", head + value[:room])
        tail = value[room:]
        while len(tail) > 55:
            self._line("-", "    '" + tail[:56])
            tail = tail[56:]
        self._line("-", "    '" + tail + "'.")


WORDS = ["CUST", "ACCT", "ORDER", "LINE", "ITEM", "ADDR", "PHONE", "RATE", "TAX", "DUE",
         "PAID", "HIST", "BRANCH", "REGION", "CODE", "DESC", "QTY", "PRICE", "DATE", "TIME"]


def name(rng, prefix, n):
    return "%s-%s-%s" % (prefix, rng.choice(WORDS), n)


def record(w, rng, r):
    """One level-01 record; returns when its entries are written."""
    p = "R%05d" % r
    n = iter(range(1, 10000))
    if rng.random() < 0.5:
        w.comment("RECORD %s: generated layout, do not edit by hand" % p)
    w.entry(1, p + "-REC", [])
    w.entry(5, name(rng, p, next(n)), ["PIC", "X(10)"])
    w.entry(5, name(rng, p, next(n)), ["PIC", "S9(7)V99", "COMP-3"])
    w.entry(5, name(rng, p, next(n)), ["PIC", "S9(4)", "COMP"])
    st = name(rng, p, next(n))
    w.entry(5, st, ["PIC", "X"])
    w.entry(88, name(rng, p, next(n)), [], value="A")
    w.entry(88, name(rng, p, next(n)), [], value="C")
    # Five levels deep with OCCURS at two of them.
    w.entry(5, name(rng, p, next(n)), [])
    w.entry(10, name(rng, p, next(n)), ["OCCURS", str(rng.randint(2, 6)), "TIMES"])
    w.entry(15, name(rng, p, next(n)), ["PIC", "9(8)"])
    w.entry(15, name(rng, p, next(n)), [])
    w.entry(20, name(rng, p, next(n)), ["OCCURS", str(rng.randint(2, 4))])
    w.entry(25, name(rng, p, next(n)), ["PIC", "X(%d)" % rng.randint(1, 12)])
    w.entry(25, name(rng, p, next(n)), ["PIC", "S9(5)V99", "USAGE", "IS", "COMP-3"])
    w.entry(25, name(rng, p, next(n)), ["PIC", "S9(3)", "SIGN", "LEADING", "SEPARATE"])
    w.entry(20, name(rng, p, next(n)), ["PIC", "ZZ,ZZ9.99"])
    w.entry(15, name(rng, p, next(n)), ["PIC", "9(4)", "BINARY"])
    # A group with a USAGE passed on to its numeric members.
    w.entry(5, name(rng, p, next(n)), ["COMP-3"])
    w.entry(10, name(rng, p, next(n)), ["PIC", "S9(9)"])
    w.entry(10, name(rng, p, next(n)), ["PIC", "S9(5)V99"])
    # An item and a group redefined.
    base = name(rng, p, next(n))
    w.entry(5, base, ["PIC", "X(8)"])
    alt = name(rng, p, next(n))
    w.entry(5, alt, ["REDEFINES", base])
    w.entry(10, name(rng, p, next(n)), ["PIC", "9(4)"])
    w.entry(10, name(rng, p, next(n)), ["PIC", "9(4)"])
    w.entry(5, name(rng, p, next(n)), ["REDEFINES", base, "PIC", "9(8)"])
    w.entry(5, name(rng, p, next(n)), ["PIC", "X(40)"],
            value="THIS LITERAL IS LONG ENOUGH THAT IT RUNS ON PAST COLUMN SEVENTY-TWO "
                  "OF THE LINE AND IS CONTINUED")
    w.entry(5, name(rng, p, next(n)), ["PIC", "X(20)"])
    w.entry(5, name(rng, p, next(n)), ["PIC", "9(6)", "COMP-5"])
    w.entry(5, name(rng, p, next(n)), ["PIC", "S9(12)", "COMP"])
    w.entry(5, name(rng, p, next(n)), ["COMP-1"])
    w.entry(5, name(rng, p, next(n)), ["PIC", "X(30)"], value="ALL SPACES")
    key = name(rng, p, next(n) + 1)
    w.entry(5, name(rng, p, next(n) - 1), ["OCCURS", "3", "TIMES", "ASCENDING", "KEY", "IS", key,
                                            "INDEXED", "BY", p + "-IX"])
    w.entry(10, key, ["PIC", "X(6)"])
    w.entry(10, name(rng, p, next(n)), ["PIC", "S9(7)", "PACKED-DECIMAL"])
    w.entry(10, name(rng, p, next(n)), ["PIC", "X"])
    w.entry(88, name(rng, p, next(n)), [], value="Y")


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    target = int(sys.argv[1])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rng = random.Random(seed)

    class Capped:
        """Stops writing once the target number of entries is reached."""

        def __init__(self, f):
            self.f = f

        def write(self, s):
            if w.entries <= target:
                self.f.write(s)

    with open(sys.argv[2], "w", newline="\r\n" if "--crlf" in sys.argv else "\n") as f:
        w = Writer(Capped(f), rng)
        f.write("      * Synthetic copybook of %d entries\n" % target)
        r = 0
        while w.entries < target:
            r += 1
            record(w, rng, r)
    return 0


if __name__ == "__main__":
    sys.exit(main())
