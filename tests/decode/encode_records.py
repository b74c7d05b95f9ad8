#!/usr/bin/env python3
"""Writes record files the way mainframe programs and transfer tools leave
them, with the values each field holds, for the decode tests.

The byte forms follow the published formats of the data (zoned decimal with
the sign in a zone, packed decimal, big-endian two's complement binary, IBM
hexadecimal floating point, RDW/BDW framing); nothing here is derived from
karto's decoder.

  encode_records.py SCENARIO OUTDIR

writes OUTDIR/SCENARIO.dat and OUTDIR/SCENARIO.json. The JSON holds:
  copybook  the copybook (file name in tests/decode/data) the file follows
  args      the options karto decode needs for the file
  records   one object per decoded record: field path -> [kind, text],
            kind "str" (text), "num" (exact decimal text), "f32"/"f64"
            (a float, compared by value) or "null"
  errors    per record index (as a string): [[path, file offset, hex]] of
            the fields that must be null with an entry in _errors
  left_out  [[record number, file offset]] of records that cannot be decoded
  exit      the exit code the run must end with
  file_size the size of the data file
  sum       (sums scenario) the exact sum of S-AMOUNT over all records
"""

import json
import struct
import sys
from decimal import Decimal
from fractions import Fraction


# ---- field encoders ------------------------------------------------------

def text(value, length, codec):
    data = value.encode(codec)
    if len(data) > length:
        raise ValueError(f"{value!r} does not fit in {length} bytes")
    return data + " ".encode(codec) * (length - len(data))


def digits_of(value, digits, scale):
    """The digit string of a decimal value with that picture."""
    scaled = Decimal(value).scaleb(scale)
    if scaled != scaled.to_integral_value():
        raise ValueError(f"{value} has more places than {scale}")
    n = int(scaled)
    s = str(abs(n)).rjust(digits, "0")
    if len(s) > digits:
        raise ValueError(f"{value} has more than {digits} digits")
    return n < 0, s


def zoned_ebcdic(value, digits, scale=0, signed=True, leading=False):
    """EBCDIC zoned decimal: zone F on every digit, the sign in the zone of
    the last (or first, SIGN LEADING) byte: C positive, D negative, F
    unsigned."""
    neg, s = digits_of(value, digits, scale)
    out = bytearray(0xF0 | int(c) for c in s)
    if signed:
        i = 0 if leading else len(out) - 1
        out[i] = (0xD0 if neg else 0xC0) | (out[i] & 0x0F)
    return bytes(out)


def zoned_ascii_overpunch(value, digits, scale=0):
    """Zoned decimal as a text transfer leaves it in ASCII: the last digit
    becomes '{', 'A'-'I' when positive, '}', 'J'-'R' when negative."""
    neg, s = digits_of(value, digits, scale)
    last = int(s[-1])
    punch = ("}JKLMNOPQR" if neg else "{ABCDEFGHI")[last]
    return (s[:-1] + punch).encode("ascii")


def zoned_ascii_70(value, digits, scale=0):
    """ASCII zoned decimal as ASCII compilers write it: a negative last digit
    is 0x70 + digit."""
    neg, s = digits_of(value, digits, scale)
    out = bytearray(s.encode("ascii"))
    if neg:
        out[-1] = 0x70 + int(s[-1])
    return bytes(out)


def packed(value, digits, scale=0, signed=True):
    """Packed decimal: two digits per byte, the last nibble the sign (C, D,
    or F for unsigned); an even digit count gets a leading zero nibble."""
    neg, s = digits_of(value, digits, scale)
    if len(s) % 2 == 0:
        s = "0" + s
    sign = (0xD if neg else 0xC) if signed else 0xF
    nibbles = [int(c) for c in s] + [sign]
    return bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))


def binary_be(value, length, signed=True):
    return int(value).to_bytes(length, "big", signed=signed)


def ibm_float(value, length):
    """IBM hexadecimal floating point: sign bit, 7-bit exponent excess 64
    (a power of 16), then a 24-bit (length 4) or 56-bit (length 8)
    fraction. Only values it holds exactly are accepted."""
    frac_bits = 24 if length == 4 else 56
    v = Fraction(value)
    if v == 0:
        return bytes(length)
    sign = 0x80 if v < 0 else 0
    v = abs(v)
    exp = 64
    while v >= 1:
        v /= 16
        exp += 1
    while v < Fraction(1, 16):
        v *= 16
        exp -= 1
    frac = v * (1 << frac_bits)
    if frac.denominator != 1:
        raise ValueError(f"{value} is not exact in IBM float of {length} bytes")
    word = ((sign | exp) << frac_bits) | int(frac)
    return word.to_bytes(length, "big")


# ---- record framing ------------------------------------------------------

def descriptor(length, order="big", inclusive=True):
    """A 4-byte record or block descriptor word."""
    n = length if inclusive else length - 4
    word = n.to_bytes(2, "big") + b"\0\0"
    return word[::-1] if order == "little" else word


def frame_v(records, order="big", inclusive=True):
    return b"".join(descriptor(len(r) + 4, order, inclusive) + r for r in records)


def frame_vb(records, block_limit):
    """VB: records packed into blocks of at most block_limit bytes, each
    block after a BDW counting itself and its RDWs."""
    blocks, current = [], b""
    for r in records:
        rec = descriptor(len(r) + 4) + r
        if current and 4 + len(current) + len(rec) > block_limit:
            blocks.append(current)
            current = b""
        current += rec
    if current:
        blocks.append(current)
    return b"".join(descriptor(len(b) + 4) + b for b in blocks)


# ---- layouts of the copybooks in data/ ----------------------------------

# ebcdic.cpy: EB-REC, 62 bytes.
def eb_record(codec, v):
    data = b"".join([
        text(v["E-TEXT"], 12, codec),
        zoned_ebcdic(v["E-ZONED"], 7, 2),
        zoned_ebcdic(v["E-ZONED-U"], 4, signed=False),
        zoned_ebcdic(v["E-ZONED-L"], 3, leading=True),
        packed(v["E-PACKED"], 9, 2),
        packed(v["E-PACKED-E"], 4),
        binary_be(v["E-BIN-H"], 2),
        binary_be(v["E-BIN-F"], 4),
        binary_be(v["E-BIN-D"], 8),
        binary_be(v["E-BIN-U"], 2, signed=False),
        ibm_float(v["E-HFLOAT"], 4),
        ibm_float(v["E-DFLOAT"], 8),
    ])
    assert len(data) == 62
    return data


EB_KINDS = {"E-TEXT": "str", "E-HFLOAT": "f32", "E-DFLOAT": "f64"}
# Byte offset of each field in EB-REC.
EB_OFFSETS = {"E-TEXT": 0, "E-ZONED": 12, "E-ZONED-U": 19, "E-ZONED-L": 23, "E-PACKED": 26,
              "E-PACKED-E": 31, "E-BIN-H": 34, "E-BIN-F": 36, "E-BIN-D": 40, "E-BIN-U": 48,
              "E-HFLOAT": 50, "E-DFLOAT": 54}


EB_SCALES = {"E-ZONED": 2, "E-PACKED": 2}


def exact(value, scale):
    """The decimal text of a value with the picture's number of places."""
    return str(Decimal(value).quantize(Decimal(1).scaleb(-scale)))


def eb_expected(v):
    e = {}
    for k, x in v.items():
        kind = EB_KINDS.get(k, "num")
        e[k] = [kind, exact(x, EB_SCALES.get(k, 0)) if kind == "num" else x]
    return e


def eb_values(i, sample):
    """Record i of the EBCDIC scenarios: varied signs and sizes."""
    neg = -1 if i % 2 else 1
    return {
        "E-TEXT": sample[i % len(sample)],
        "E-ZONED": str(Decimal(neg * (i * 1234 + 5)) / 100),
        "E-ZONED-U": str(i * 7 % 10000),
        "E-ZONED-L": str(-neg * (i * 11 % 1000)),
        "E-PACKED": str(Decimal(neg * ((i * 9876543 + 1) % 1000000000)) / 100),
        "E-PACKED-E": str(neg * (i * 137 % 10000)),
        "E-BIN-H": str(neg * (i * 3001 % 32768)),
        "E-BIN-F": str(-neg * (i * 123456789 % 2147483648)),
        "E-BIN-D": str(neg * (i * 1234567890123457 % 999999999999999999)),
        "E-BIN-U": str(65535 - i),  # above the picture's 9999: the stored value counts
        "E-HFLOAT": ["1.0", "-118.625", "0.5", "3.0517578125e-05", "1024.75"][i % 5],
        "E-DFLOAT": ["-118.625", "10000000000.0", "0.5", "-1.25", "6.103515625e-05"][i % 5],
    }


# Text with the characters that move between code pages.
SAMPLES = {
    "cp037": ["HELLO [$]", "Año @ 2024", "a|b!c^d", "plain text"],
    "cp273": ["Größe ÄÖÜ", "@ß § ü", "Grüße!", "Straße 5"],
    "cp500": ["[x] !y! |z|", "Çà ça", "A^B", "end"],
    "cp1140": ["Preis 5 €", "€€ [a]", "ÿ and µ", "euro"],
    "cp875": ["ΑΒΓ δεζ", "Ωμέγα", "Greek 1", "αβ"],
}


def scenario_code_pages(page, framing):
    sample = SAMPLES[page]
    values = [eb_values(i, sample) for i in range(1, 9)]
    records = [eb_record(page, v) for v in values]
    args = ["-e", page]
    if framing == "F":
        data = b"".join(records)
    elif framing == "V":
        data = frame_v(records)
        args += ["--recfm=V"]
    elif framing == "VB":
        data = frame_vb(records, 200)
        args += ["--recfm=VB"]
    elif framing == "V-little":
        data = frame_v(records, order="little")
        args += ["--recfm=V", "--rdw-order=little"]
    elif framing == "V-exclusive":
        data = frame_v(records, inclusive=False)
        args += ["--recfm=V", "--rdw-length=exclusive"]
    return data, {"copybook": "ebcdic.cpy", "args": args,
                  "records": [eb_expected(v) for v in values]}


# odo.cpy: OD-REC, 4 bytes then 1 to 4 entries of 8 bytes.
def od_record(codec, kind, entries):
    data = text(kind, 2, codec) + binary_be(len(entries), 2)
    for name, val in entries:
        data += text(name, 5, codec) + packed(val, 5)
    return data


def od_expected(kind, entries):
    e = {"OD-TYPE": ["str", kind], "OD-COUNT": ["num", str(len(entries))]}
    for i, (name, val) in enumerate(entries):
        e[f"OD-ENTRY[{i}].OD-NAME"] = ["str", name]
        e[f"OD-ENTRY[{i}].OD-VAL"] = ["num", str(val)]
    return e


def odo_rows():
    return [("AA", [("ONE", 1)]),
            ("BB", [("TWO", -2), ("THREE", 33333)]),
            ("CC", [("A", 0), ("B", -99999), ("C", 12), ("D", 4)]),
            ("DD", [("X", 7), ("Y", -8), ("Z", 9)])] * 3


def scenario_odo(framing):
    rows = odo_rows()
    records = [od_record("cp500", k, e) for k, e in rows]
    if framing == "V":
        data, args = frame_v(records), ["--recfm=V"]
    else:
        data, args = frame_vb(records, 64), ["--recfm=VB"]
    return data, {"copybook": "odo.cpy", "args": ["-e", "cp500"] + args,
                  "records": [od_expected(k, e) for k, e in rows]}


# ascii_zoned.cpy: AZ-REC, 24 bytes of ASCII zoned decimal in both sign
# conventions found in ASCII files.
def scenario_ascii_zoned(convention):
    values = ["0", "1", "-1", "123.45", "-123.45", "9999.99", "-9999.99", "-0.10", "40.00", "-7.07"]
    enc = zoned_ascii_overpunch if convention == "overpunch" else zoned_ascii_70
    records, expected = [], []
    for i, v in enumerate(values):
        rec = text(f"R{i:03}", 6, "ascii") + enc(v, 6, 2) + enc(str(i * 11 - 50), 4) + text("x" * (i % 9), 8, "ascii")
        assert len(rec) == 24
        records.append(rec)
        expected.append({"AZ-KEY": ["str", f"R{i:03}"], "AZ-AMOUNT": ["num", exact(v, 2)],
                         "AZ-COUNT": ["num", str(i * 11 - 50)], "AZ-NOTE": ["str", "x" * (i % 9)]})
    return b"".join(records), {"copybook": "ascii_zoned.cpy", "args": ["-e", "ascii"], "records": expected}


def scenario_ibm_examples():
    """The byte examples of IBM's data-format descriptions, as bytes."""
    rec = bytes.fromhex("123C" "123D" "FFFF" "41100000" "C276A000" "F1F2D3" "F1F2C3" "1234567C" "01234C")
    expected = {"X-PACK-POS": ["num", "123"], "X-PACK-NEG": ["num", "-123"], "X-HALF": ["num", "-1"],
                "X-FLOAT-1": ["f32", "1.0"], "X-FLOAT-2": ["f32", "-118.625"], "X-ZONED-NEG": ["num", "-123"],
                "X-ZONED-POS": ["num", "123"], "X-PACK-SCALED": ["num", "12345.67"], "X-PACK-EVEN": ["num", "1234"]}
    return rec, {"copybook": "ibm_examples.cpy", "args": ["-e", "cp037"], "records": [expected]}


def scenario_bad_fields():
    """EBCDIC records where some fields hold bytes no value has: a packed
    field with a non-digit nibble, one with an impossible sign nibble, a
    zoned field with a letter in it. Those fields are null with an entry in
    _errors; the rest of each record decodes."""
    values = [eb_values(i, SAMPLES["cp037"]) for i in range(1, 6)]
    records = [bytearray(eb_record("cp037", v)) for v in values]
    errors = {}
    # Record 2: E-PACKED's third byte gets a digit nibble A.
    records[1][EB_OFFSETS["E-PACKED"] + 2] = 0xA1
    # Record 3: E-PACKED-E's sign nibble 7.
    records[2][EB_OFFSETS["E-PACKED-E"] + 2] = (records[2][EB_OFFSETS["E-PACKED-E"] + 2] & 0xF0) | 0x7
    # Record 4: E-ZONED-U holds "12A4".
    records[3][EB_OFFSETS["E-ZONED-U"] + 2] = 0xC1
    # Record 5: E-ZONED's first byte a space-less letter and E-PACKED bad too.
    records[4][EB_OFFSETS["E-ZONED"]] = 0x81
    records[4][EB_OFFSETS["E-PACKED"]] = 0xFF
    bad = {1: ["E-PACKED"], 2: ["E-PACKED-E"], 3: ["E-ZONED-U"], 4: ["E-ZONED", "E-PACKED"]}
    expected = []
    for i, v in enumerate(values):
        e = eb_expected(v)
        for path in bad.get(i, []):
            e[path] = ["null", ""]
            off = i * 62 + EB_OFFSETS[path]
            length = {"E-PACKED": 5, "E-PACKED-E": 3, "E-ZONED-U": 4, "E-ZONED": 7}[path]
            errors.setdefault(str(i), []).append([path, off, bytes(records[i][EB_OFFSETS[path]:EB_OFFSETS[path] + length]).hex().upper()])
        expected.append(e)
    return b"".join(bytes(r) for r in records), {"copybook": "ebcdic.cpy", "args": ["-e", "cp037"],
                                                  "records": expected, "errors": errors, "exit": 15}


def scenario_sums():
    """Many records whose S-AMOUNT adds up to a sum a binary float would
    not hold exactly."""
    records, total = [], Decimal(0)
    for i in range(1, 2001):
        amount = Decimal((i * 7919) % 10000000 - 5000000) / 100 + Decimal("0.01")
        total += amount
        records.append(text(f"S{i:05}", 6, "ascii") + zoned_ascii_70(str(amount), 9, 2) + packed(str(amount), 9, 2))
    return b"".join(records), {"copybook": "sums.cpy", "args": ["-e", "ascii"], "records": None, "sum": str(total)}


SCENARIOS = {
    "ibm_examples": scenario_ibm_examples,
    "ascii_overpunch": lambda: scenario_ascii_zoned("overpunch"),
    "ascii_zoned70": lambda: scenario_ascii_zoned("70"),
    "odo_v": lambda: scenario_odo("V"),
    "odo_vb": lambda: scenario_odo("VB"),
    "bad_fields": scenario_bad_fields,
    "sums": scenario_sums,
}
for _page in SAMPLES:
    for _framing in ["F", "V", "VB"]:
        SCENARIOS[f"{_page}_{_framing}"] = (lambda p, f: lambda: scenario_code_pages(p, f))(_page, _framing)
SCENARIOS["cp037_V-little"] = lambda: scenario_code_pages("cp037", "V-little")
SCENARIOS["cp037_V-exclusive"] = lambda: scenario_code_pages("cp037", "V-exclusive")


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--list":
        print("\n".join(SCENARIOS))
        return 0
    if len(sys.argv) != 3 or sys.argv[1] not in SCENARIOS:
        print(f"usage: {sys.argv[0]} SCENARIO OUTDIR (--list names them)", file=sys.stderr)
        return 2
    name, outdir = sys.argv[1], sys.argv[2]
    data, meta = SCENARIOS[name]()
    meta.setdefault("errors", {})
    meta.setdefault("left_out", [])
    meta.setdefault("exit", 0)
    meta["file_size"] = len(data)
    with open(f"{outdir}/{name}.dat", "wb") as f:
        f.write(data)
    with open(f"{outdir}/{name}.json", "w", encoding="utf-8") as f:
        json.dump(meta, f, ensure_ascii=False, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
