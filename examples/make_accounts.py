#!/usr/bin/env python3
# Writes ACCOUNTS.DAT, the example data file of ACCOUNTS.CPY, byte by byte
# from the record formats: EBCDIC text (code page 037), zoned and packed
# decimals, a big-endian binary halfword.
import struct

def zoned(value, digits, signed):
    text = str(abs(value)).rjust(digits, "0")
    data = bytearray(0xF0 + int(c) for c in text)
    if signed:
        data[-1] = (0xD0 if value < 0 else 0xC0) | (data[-1] & 0x0F)
    return bytes(data)

def packed(value, digits):
    text = str(abs(value)).rjust(digits if digits % 2 else digits + 1, "0")
    nibbles = [int(c) for c in text] + [0xD if value < 0 else 0xC]
    return bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))

rows = [
    (10001, "MARGARET HOLLOWAY", "C", 1250075, (1998, 4, 17), 312, 125, "NY"),
    (10002, "OKONKWO & SONS LTD", "S", -4210, (2004, 11, 2), 7, -50, "LA"),
    (10003, "J. PEREIRA", "C", 0, (2021, 1, 31), 0, 0, "SF"),
]
with open("ACCOUNTS.DAT", "wb") as out:
    for ident, name, kind, balance, (y, m, d), count, rate, branch in rows:
        record = (zoned(ident, 8, False) + name.ljust(20).encode("cp037") + kind.encode("cp037")
                  + packed(balance, 9) + zoned(y, 4, False) + zoned(m, 2, False) + zoned(d, 2, False)
                  + struct.pack(">h", count) + zoned(rate, 4, True) + branch.encode("cp037"))
        assert len(record) == 50
        out.write(record)
