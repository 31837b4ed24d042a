#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/ from the sample files in data/
and the cases the targets were written for. Run from anywhere; it replaces
the seeds it makes and leaves other files in the corpus folders alone (the
small JPEG pictures in corpus/jpeg were made once with libjpeg: grey,
progressive, Adobe CMYK and an odd size)."""

import os
import sqlite3
import struct
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def data(*parts):
    with open(os.path.join(DATA, *parts), "rb") as f:
        return f.read()


def seed(target, name, content):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def text(value, limit):
    """A length byte (taken modulo limit + 1 by the target) and the bytes."""
    assert len(value) <= limit
    return bytes([len(value)]) + value


# profile: flags, section, key, value length (2 bytes), value, file content.
# Flag 1 makes the value a repeated piece; flag 2 with an empty content
# means "no file".
def profile(flags, section, key, value=b"", file=b"", length=0, piece=b""):
    head = bytes([flags]) + text(section, 24) + text(key, 24) + struct.pack(">H", length)
    return head + (text(piece, 4) if flags & 1 else text(value, 255)) + file


seed("profile", "language-default", profile(0, b"Languages", b"Default", b"Chinese",
                                            data("Language", "language.ini")))
# The head of a language file: whole files make every run slow.
english = data("Language", "English.ini")
english = english[:english.find(b"\n", 1500) + 1]
seed("profile", "english-label", profile(0, b"Labels", b"Lbl_SoftVerSion", b"Version ", english))
seed("profile", "cd-image", profile(0, b"CDInfo", b"RootDir", b"/media/cd/", data("cdr", "soft.ini")))
seed("profile", "long-continuation-bytes",
     profile(1, b"Windows", b"LastOpenDir", file=b"[Windows]\r\nWidth=550\r\n", length=2600,
             piece=b"\x80"))
seed("profile", "long-chinese",
     profile(1, b"Windows", b"ExportRootDir", file=b"\xef\xbb\xbf[windows]\nHeight=0x226",
             length=2400, piece="软".encode()))
seed("profile", "no-file", profile(2, b"windows", b"Width", b"0x226"))
seed("profile", "line-break-refused", profile(0, b"Configs", b"HtmlTemplate", b"a\r\nb",
                                              b"[Configs]\r\nDBClick=1\r\n"))
seed("profile", "odd-lines", profile(0, b" export ", b"ExportSet", b"101010",
                                     b"; note\r[Export]\rExportSet = 111111\r\n[export]\nx=1\n=2\n[Last"))

# treetext: the file as it is.
seed("treetext", "index", data("CDCollects", "index.dat"))
seed("treetext", "disc", b"setup.exe\r\ndocs\r\n\treadme.txt\r\n\tpics\r\n\t\ta.jpg\r\nautorun.inf\r\n")
seed("treetext", "level-jump", b"A\n\tB\n\t\t\tDeep\nC\n")
seed("treetext", "blanks-and-lone-cr", b"  first\r\r\n \tchild\r\n\r\n\t \tgrandchild\rtop  \n")
seed("treetext", "empty-names", b"a\r\n\t\r\n\t\tb\r\n\x00\r\n")

# colour: a 32-bit value, then the text.
for name, value, colour in [("white", 0xFFFFFF, b"clWhite"), ("lower", 0, b"clwhite"),
                            ("hex", 0x00FF8000, b"$00FF8000"), ("decimal", 255, b"16777215"),
                            ("negative", 0xFFFFFFFF, b"-1"), ("system", 0xFF000005, b"clWindow"),
                            ("odd", 0x80000000, b"$ff")]:
    seed("colour", name, struct.pack(">I", value) + colour)

# jpeg: the sample picture, and one whose header asks for 65000 x 65000.
sunrise = data("samples", "pictures", "sunrise.jpg")
seed("jpeg", "sunrise.jpg", sunrise)
sof = sunrise.find(b"\xff\xc0")
if sof < 0:
    sof = sunrise.find(b"\xff\xc2")
huge = bytearray(sunrise)
huge[sof + 5:sof + 9] = struct.pack(">HH", 65000, 65000)
seed("jpeg", "huge-header.jpg", bytes(huge))

# commandtext: the statements the programs send, and texts that must be
# refused without changing anything.
for i, sql in enumerate([
        "SELECT * FROM SoftType ORDER BY TypeID DESC",
        "SELECT MAX(TypeID) as TypeID1 FROM SoftType",
        "select * from SoftDetail where SoftChildID = 3",
        "SELECT * FROM SoftDetail WHERE SoftName LIKE '%chess%' OR SoftIntro LIKE '%chess%'",
        "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('New', 'intro', 1)",
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress, SoftSize) VALUES "
        "('a.exe', 2, '/media/cd/a.exe', 12)",
        "Update SoftDetail Set SoftName ='x' where SoftID=1",
        "UPDATE SoftDetail SET SoftSize = 'abc' WHERE SoftID = 2",
        "DELETE * FROM SoftDetail WHERE SoftChildID = 3",
        "DELETE FROM SoftType WHERE TypeID = 3",
        "PRAGMA query_only = 1 x",
        "PRAGMA query_only=1 $a(') ;DELETE FROM SoftType;--",
        "pragma case_sensitive_like=1 x",
        "ATTACH 'other.db' AS o",
        "DETACH main",
        "INSERT INTO SoftType (TypeName) VALUES ('a'); DROP TABLE SoftDetail",
        "BEGIN",
        "CREATE TEMP TABLE t(x)",
        "INSERT INTO SoftDetail (SoftID, SoftName) VALUES (1, 'duplicate key')",
]):
    seed("commandtext", "sql%02d" % i, sql.encode())

# typetree: raw bytes that the target turns into rows; a few shapes.
seed("typetree", "small", bytes([12]) + bytes([3, 1, 0, 1, 0x41, 1, 0x61] * 12) + bytes([5]) +
     bytes([3, 1, 0x53, 1] * 5))
seed("typetree", "huge-keys", bytes([6, 0, 1, 2, 1, 0x48, 0, 8, 3, 0, 0x2a, 1, 0x58, 0]) * 3)
seed("typetree", "empty", b"")

# cataloguefile: small catalogues (512-byte pages), damaged copies of them,
# and files that are no catalogue at all.
def catalogue(rows, wal=False):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "c.mdb")
        db = sqlite3.connect(path)
        db.execute("PRAGMA page_size = 512")
        db.executescript(data("schema.sql").decode() + rows)
        if wal:
            db.execute("PRAGMA journal_mode = WAL")
        db.commit()
        db.close()
        with open(path, "rb") as f:
            return f.read()


rows = ("INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Games', '', 0), "
        "('Puzzles', 'x', 1), ('Orphan', '', 99);"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize) VALUES ('Chess', 2, 5), "
        "('Go', 1, 'big');")
good = catalogue(rows)
seed("cataloguefile", "catalogue.mdb", good)
seed("cataloguefile", "empty-catalogue.mdb", catalogue(""))
seed("cataloguefile", "wal.mdb", catalogue(rows, wal=True))
seed("cataloguefile", "truncated.mdb", good[:len(good) // 2])
flipped = bytearray(good)
for at in range(100, len(flipped), 97):
    flipped[at] ^= 0x5A
seed("cataloguefile", "flipped.mdb", bytes(flipped))
seed("cataloguefile", "not-a-catalogue", data("Language", "language.ini"))
seed("cataloguefile", "empty", b"")
