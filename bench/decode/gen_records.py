#!/usr/bin/env python3
"""Writes the decode benchmark's files of BENCH-REC (bench.cpy) records.

  gen_records.py F  SIZE_MB FILE   fixed-length records back to back
  gen_records.py VB SIZE_MB FILE   the same records in VB blocks (BDW and
                                   RDWs, blocks of at most 27,998 bytes)

A block of 10,000 different records is made once and written again and
again up to the size (rounded down to whole records)."""

import os
import sys

# The field encoders and VB framing of the decode tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "decode"))
from encode_records import frame_vb, packed, zoned_ascii_70  # noqa: E402

REC = 100
BLOCK_RECORDS = 10000


def record(i):
    sign = -1 if i % 3 == 0 else 1
    r = b"".join([
        str(i % 100000000).rjust(8, "0").encode(),
        f"CUSTOMER {i % 99991:05} X".ljust(20).encode(),
        zoned_ascii_70(sign * (i * 7919 % 999999999), 9),
        packed(sign * (i * 104729 % 99999999999), 11),
        (sign * (i * 31 % 999999999)).to_bytes(4, "big", signed=True),
        (sign * i * 1000003).to_bytes(8, "big", signed=True),
        packed(i % 9999999, 7),
        b"".join(f"C{(i + k) % 99:02}".encode() + packed((i * (k + 1)) % 99999, 5) for k in range(5)),
        b"YN"[i % 2:i % 2 + 1],
        f"{2000 + i % 25}{1 + i % 12:02}{1 + i % 28:02}".encode(),
        b"  ",
    ])
    assert len(r) == REC, len(r)
    return r


def main():
    fmt, size_mb, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    recs = [record(i) for i in range(1, BLOCK_RECORDS + 1)]
    if fmt == "F":
        chunk = b"".join(recs)
    else:
        chunk = frame_vb(recs, 27998)
    target = size_mb * 1000 * 1000
    with open(path, "wb") as f:
        written = 0
        while written + len(chunk) <= target:
            f.write(chunk)
            written += len(chunk)
        if fmt == "F":
            rest = (target - written) // REC * REC
            f.write(chunk[:rest])


if __name__ == "__main__":
    main()
