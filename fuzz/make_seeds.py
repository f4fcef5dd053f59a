#!/usr/bin/env python3
"""Seed corpora for the fuzz targets.

Builds the sample corpus (samples/texts) and a small corpus of its own with
the corpus builder, then cuts their files into each target's input format
(see the comment at the top of each fuzz_*.cpp). Usage:

    make_seeds.py TLGBUILD SAMPLE_TEXTS OUT_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile

BLOCK = 8192

SMALL_SOURCE = """author 7 Testus
work 1 Opus
level book
level line
1.1	LO/GOS KAI\\ E)/RGON, KAI\\ O( QEO/S.
1.2	E)N A)RXH=| H)=N O( LO/GOS
2.1	*)AFRO/DITA DE\\ KAI\\ *ZEU/S
work 2 Alterum
level line
1	DE/ KAI\\ TOU= LO/GOU
2	MH=NIN A)/EIDE QEA\\
"""


def build(tlgbuild, source_dir, out_dir):
    subprocess.run([tlgbuild, source_dir, out_dir], check=True, stdout=subprocess.DEVNULL)
    return out_dir


def read(path):
    with open(path, "rb") as f:
        return f.read()


def used_blocks(data):
    """The data up to its last block holding anything but zeros."""
    last = 0
    for b in range(len(data) // BLOCK):
        if any(data[b * BLOCK:(b + 1) * BLOCK]):
            last = b + 1
    return data[:last * BLOCK]


class Seeds:
    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.count = {}

    def add(self, target, data):
        d = os.path.join(self.out_dir, target)
        os.makedirs(d, exist_ok=True)
        n = self.count.get(target, 0)
        self.count[target] = n + 1
        with open(os.path.join(d, "seed%03d" % n), "wb") as f:
            f.write(data)


def author_files(corpus):
    for name in sorted(os.listdir(corpus)):
        if name.startswith("TLG") and name.endswith(".IDT") and name[3:7].isdigit():
            yield int(name[3:7]), read(os.path.join(corpus, name)), read(
                os.path.join(corpus, name[:-4] + ".TXT"))


def config_record(cdrom=3, port=-1):
    rec = bytearray(434)
    struct.pack_into("<hhhh", rec, 0, 2, cdrom, 640, port)
    rec[8:8 + 4] = b"NONE"
    rec[28:28 + 7] = b"\\PELMAR"
    struct.pack_into("<h", rec, 348, 2)
    struct.pack_into("<hh", rec, 430, 6, 1)
    return bytes(rec)


def seeds_of(corpus, seeds):
    authors = list(author_files(corpus))
    for num, idt, txt in authors:
        for type_code in (1, 2, 3, 10, 16):
            seeds.add("idbytes", bytes([type_code]) + idt)
        seeds.add("idbytes", bytes([0]) + txt[:2048])
        for work, lower in ((1, b""), (1, b"1.5"), (2, b"3"), (1, b"2.1"), (9, b"")):
            seeds.add("citation", struct.pack(">HH", num, work) + lower + b"\0" + idt)
        for flags, wnum, expr, cit, ops in (
                (0, 1, b"", b"1.2", bytes([0x21, 0x1F, 0xC0, 0x80, 0x30])),
                (1, 1, b"KAI", b"2", bytes([0x40, 0x40, 0x40, 0x00, 0x3F])),
                (1, 2, b"KAI & DE", b"1", bytes([0x40, 0xC0, 0x40])),
                (3, 1, b"{LOGO. % QE#} ~ <KAI TOU>", b"", bytes([0x40] * 6))):
            seeds.add("work", bytes([flags, wnum, 0, 0xFF]) + expr + b"\0" + cit + b"\0" +
                      bytes([len(ops)]) + ops + struct.pack(">H", len(idt)) + idt +
                      used_blocks(txt)[:3 * BLOCK])
        for pattern in (b"KAI", b"LOGO.", b"E)N", b"QE#"):
            seeds.add("matcher", bytes([2]) + pattern + b"\0" + txt[:3000])

    canidt = read(os.path.join(corpus, "DOCCAN1.IDT"))[:2048].ljust(2048, b"\0")
    cantxt = used_blocks(read(os.path.join(corpus, "DOCCAN1.TXT")))
    for num, _, _ in authors:
        for work in (0, 1, 2):
            seeds.add("canon", struct.pack(">HH", num, work) + canidt + cantxt)

    atab = read(os.path.join(corpus, "AUTHTAB.DIR")).rstrip(b"\0")
    for prefix in (b"", b"HOM", b"  s", b"*"):
        seeds.add("atab", bytes([0]) + prefix + b"\0" + atab)

    cinx = read(os.path.join(corpus, "TLGWCINX.INX"))
    cnts = read(os.path.join(corpus, "TLGWCNTS.INX"))
    for block in range(4):
        pair = cinx[4 * block:4 * block + 8]
        if pair[4:] == b"\0\0\0\0" and block > 0:
            break
        for words in ((1, 2, 3), (5, 1, 40), (0, 200, 2)):
            seeds.add("wcnts", struct.pack(">HHH", *words) + pair + cnts)

    linx = read(os.path.join(corpus, "TLGWLINX.INX"))
    wlist = used_blocks(read(os.path.join(corpus, "TLGWLIST.INX")))
    for pattern in (b"KAI", b"A", b"LOGO.", b"#OGOS", b"QE#", b"O(", b"*A", b"W"):
        seeds.add("wlist", pattern + b"\0" + bytes([0, 88]) + linx + b"\0\0\0" + wlist)


def main():
    tlgbuild, sample_texts, out_dir = sys.argv[1:4]
    seeds = Seeds(out_dir)
    with tempfile.TemporaryDirectory(prefix="pelmar_seeds_") as tmp:
        small_src = os.path.join(tmp, "small")
        os.makedirs(small_src)
        with open(os.path.join(small_src, "0007-small.txt"), "w") as f:
            f.write(SMALL_SOURCE)
        seeds_of(build(tlgbuild, small_src, os.path.join(tmp, "small_corpus")), seeds)
        seeds_of(build(tlgbuild, sample_texts, os.path.join(tmp, "sample_corpus")), seeds)

    for text in (b"1.5", b"10.1a", b"3.", b"5", b"0012.001.0.0.0.0.0.5", b"", b"a.b.c.d.e.f.g.h",
                 b"12345678901234567890.1"):
        seeds.add("citstr", text)
    for text in (b"AB & CD", b"AB & CD % EF", b"{AB & CD} % EF", b"<KAI TOU>", b"& AB",
                 b"{AB", b"AB} & CD", b"LO/GOS ~ KAI", b"A#.B & C.D % E# ~ F", b"AB CD"):
        seeds.add("ptree", text)
    rec = config_record()
    for data in (rec, rec[:433], rec + b"extra", bytes(434), config_record(25, 0),
                 config_record(-1, 2)):
        seeds.add("config", data)
    for flags, pattern, text in ((0, b"LOGO.", b"\x81 LO/GOS, KAI\x82"), (2, b"A)NQRWP.#", b"\x81*)/ANQRWPOS\x82"),
                                 (0, b"[AB]#C", b"\x81AAC AAX\x80"), (1, b"\\(AB\\)\\1", b"\x81ABAB\x80"),
                                 (0, b"ABB", b"OBABBKO")):
        seeds.add("matcher", bytes([flags]) + pattern + b"\0" + text)
    for target in sorted(seeds.count):
        print("%-10s %d seeds" % (target, seeds.count[target]))


if __name__ == "__main__":
    main()
