#!/usr/bin/env python3
"""Generates data/code_pages/code_pages.json, the embedded code-page table.

The 128 characters of each single-byte code page (bytes 0x80..0xFF) come from
ICU's converters (the `uconv` tool of icu-devtools), one byte at a time, and
where ICU has no character for a byte, from glibc's iconv; then
the positions where the program's tables differ from ICU's are set: bytes that
pass through as U+0080..U+009F, bytes that cannot be decoded (U+FFFD), and the
older mappings kept for a few ISO and Cyrillic code pages. Double-byte code
pages have no table (null): they convert through ICU at run time.

The generated table is committed, so building needs neither tool; running
this script needs the Debian packages icu-devtools and libc-bin.
Run from the repository root:  python3 tools/code_pages/generate.py
"""
import json
import os
import subprocess
import sys


def dos(number, extra=(), converter=None):
    """A DOS code page: IBM<n>, with the aliases cp<n>, oem<n> and <n>."""
    aliases = [f"IBM{number}", f"cp{number}", f"oem{number}", str(number), *extra]
    return (number, f"DOS_{number}", f"IBM{number}", aliases, converter or f"ibm-{number}")


# number, id, label, aliases, ICU converter (None for double-byte)
PAGES = [
    (1250, "WIN_1250", "Windows-1250", ["windows-1250"], "windows-1250"),
    (1251, "WIN_1251", "Windows-1251", ["windows-1251"], "windows-1251"),
    (1252, "WIN_1252", "Windows-1252", ["windows-1252"], "windows-1252"),
    (1253, "WIN_1253", "Windows-1253", ["windows-1253"], "windows-1253"),
    (1254, "WIN_1254", "Windows-1254", ["windows-1254"], "windows-1254"),
    (1255, "WIN_1255", "Windows-1255", ["windows-1255"], "windows-1255"),
    (1256, "WIN_1256", "Windows-1256", ["windows-1256"], "windows-1256"),
    (1257, "WIN_1257", "Windows-1257", ["windows-1257"], "windows-1257"),
    (1258, "WIN_1258", "Windows-1258", ["windows-1258"], "windows-1258"),
    (28591, "ISO_8859_1", "latin1",
     ["latin1", "ISO_8859-1", "ISO-8859-1", "CP819", "IBM819", "csISOLatin1", "iso-ir-100", "l1"], "ISO-8859-1"),
    (28592, "ISO_8859_2", "latin2",
     ["latin2", "ISO_8859-2", "ISO-8859-2", "csISOLatin2", "iso-ir-101", "l2"], "ISO-8859-2"),
    (28593, "ISO_8859_3", "latin3",
     ["latin3", "ISO_8859-3", "ISO-8859-3", "csISOLatin3", "iso-ir-109", "l3"], "ISO-8859-3"),
    (28594, "ISO_8859_4", "latin4",
     ["latin4", "ISO_8859-4", "ISO-8859-4", "csISOLatin4", "iso-ir-110", "l4"], "ISO-8859-4"),
    (28595, "ISO_8859_5", "cyrillic",
     ["cyrillic", "ISO_8859-5", "ISO-8859-5", "csISOLatinCyrillic", "iso-ir-144"], "ISO-8859-5"),
    (28596, "ISO_8859_6", "arabic",
     ["arabic", "ISO_8859-6", "ISO-8859-6", "csISOLatinArabic", "iso-ir-127", "ASMO-708", "ECMA-114"], "ISO-8859-6"),
    (28597, "ISO_8859_7", "greek",
     ["greek", "ISO_8859-7", "ISO-8859-7", "csISOLatinGreek", "greek8", "iso-ir-126", "ELOT_928", "ECMA-118"],
     "ISO-8859-7"),
    (28598, "ISO_8859_8", "hebrew",
     ["hebrew", "ISO_8859-8", "ISO-8859-8", "csISOLatinHebrew", "iso-ir-138"], "ISO-8859-8"),
    (28599, "ISO_8859_9", "latin5",
     ["latin5", "ISO_8859-9", "ISO-8859-9", "csISOLatin5", "iso-ir-148", "l5"], "ISO-8859-9"),
    (28603, "ISO_8859_13", "ISO_8859-13", ["ISO_8859-13", "ISO-8859-13"], "ISO-8859-13"),
    (28604, "ISO_8859_14", "iso-celtic",
     ["iso-celtic", "latin8", "ISO_8859-14", "ISO-8859-14", "18", "iso-ir-199"], "ISO-8859-14"),
    (28605, "ISO_8859_15", "Latin-9", ["Latin-9", "ISO_8859-15", "ISO-8859-15"], "ISO-8859-15"),
    (437, "DOS_437", "IBM437", ["IBM437", "cp437", "437", "csPC8CodePage437"], "ibm-437"),
    dos(720, [], "windows-720"),
    dos(737),
    dos(775),
    dos(850),
    dos(852),
    dos(855, ["csIBM855"]),
    dos(857),
    dos(858),
    dos(860),
    dos(861),
    dos(862),
    dos(863),
    dos(865),
    dos(866),
    dos(869),
    (950, "BIG5", "big5", ["big5", "csBig5"], None),
    (936, "GB2312", "gb2312", ["gb2312", "gbk", "csGB2312", "gb18030"], None),
    (932, "SHIFT_JIS", "Shift_JIS", ["Shift_JIS", "MS_Kanji", "csShiftJIS", "csWindows31J"], None),
    (949, "KOREAN_WIN", "windows-949", ["windows-949", "korean"], None),
    (51949, "EUC_KR", "euc-kr", ["euc-kr", "csEUCKR"], None),
    (874, "TIS_620", "tis-620", ["tis-620"], "windows-874"),
    (10007, "MAC_CYRILLIC", "x-mac-cyrillic", ["x-mac-cyrillic", "xmaccyrillic"], "x-mac-cyrillic"),
    (21866, "KOI8U_CYRILLIC", "koi8_u", ["koi8_u"], "KOI8-U"),
    (20866, "KOI8R_CYRILLIC", "koi8_r", ["koi8_r", "csKOI8R"], "KOI8-R"),
]

# Bytes that pass through as the code point equal to the byte.
PASS_THROUGH = {
    1250: "81 83 88 90 98", 1251: "98", 1252: "81 8D 8F 90 9D",
    1253: "81 88 8A 8C 8D 8E 8F 90 98 9A 9C 9D 9E 9F", 1254: "81 8D 8E 8F 90 9D 9E",
    1255: "81 8A 8C 8D 8E 8F 90 9A 9C 9D 9E 9F", 1257: "81 83 88 8A 8C 90 98 9A 9C 9F",
    1258: "81 8A 8D 8E 8F 90 9A 9D 9E",
}
# Bytes that cannot be decoded. ISO-8859-6 and -8 also lose every byte ICU
# leaves undefined (below).
UNDECODABLE = {
    1253: "AA D2 FF", 1255: "CA D9 DA DB DC DD DE DF FB FC FF", 1257: "A1 A5",
    28593: "A5 AE BE C3 D0 E3 F0", 28597: "AE D2 FF", 857: "D5 E7 F2",
    869: "80 81 82 83 84 85 87 93 94",
    874: "81 82 83 84 86 87 88 89 8A 8B 8C 8D 8E 8F 90 98 99 9A 9B 9C 9D 9E 9F DB DC DD DE FC FD FE FF",
}
# Older mappings kept where the current standard tables moved on.
OVERRIDES = {
    28597: {0xA1: 0x02BD, 0xA2: 0x02BC, 0xA4: 0xF7C2, 0xA5: 0xF7C3, 0xAA: 0xF7C4},
    28598: {0xAF: 0x203E, 0xFD: 0xF7BF, 0xFE: 0xF7C0},
    10007: {0xA2: 0x00A2, 0xB6: 0x2202, 0xFF: 0x00A4},
    21866: {0xAE: 0x045E, 0xBE: 0x040E},
    # ICU's IBM tables of these DOS code pages differ from the Windows tables
    # in one position each: E6 is MICRO SIGN (ICU: GREEK SMALL LETTER MU), and
    # 869's EF is GREEK TONOS (ICU: ACUTE ACCENT).
    437: {0xE6: 0x00B5}, 860: {0xE6: 0x00B5}, 861: {0xE6: 0x00B5}, 862: {0xE6: 0x00B5},
    863: {0xE6: 0x00B5}, 865: {0xE6: 0x00B5}, 869: {0xEF: 0x0384},
}


def run_decoder(command, byte):
    """The code point a converter command gives for one byte, or None."""
    r = subprocess.run(command, input=bytes([byte]), capture_output=True)
    if r.returncode != 0 or len(r.stdout) != 4:
        return None
    return int.from_bytes(r.stdout, "big")


def icu_decode(converter, byte):
    """The code point ICU gives for one byte, or None when it has none."""
    cp = run_decoder(["uconv", "-f", converter, "-t", "UTF-32BE", "--from-callback", "stop"], byte)
    return None if cp in (0xFFFD, 0x1A) else cp


# glibc's iconv names, asked where ICU leaves a byte undefined.
ICONV_NAMES = {720: None, 874: "CP874", 10007: "MAC-CYRILLIC", 21866: "KOI8-U", 20866: "KOI8-R"}


def iconv_decode(number, converter, byte):
    name = ICONV_NAMES.get(number, converter.replace("windows-", "CP").replace("ibm-", "IBM"))
    if name is None:
        return None
    return run_decoder(["iconv", "-f", name, "-t", "UTF-32BE"], byte)


def table_for(number, converter):
    passes = {int(b, 16) for b in PASS_THROUGH.get(number, "").split()}
    lost = {int(b, 16) for b in UNDECODABLE.get(number, "").split()}
    overrides = OVERRIDES.get(number, {})
    out = []
    for byte in range(0x80, 0x100):
        if byte in overrides:
            cp = overrides[byte]
        elif byte in passes:
            cp = byte
        elif byte in lost:
            cp = 0xFFFD
        else:
            cp = icu_decode(converter, byte)
            if cp is None:
                cp = iconv_decode(number, converter, byte)
                if cp is not None:
                    print(f"note: {number} byte {byte:02X} from glibc: U+{cp:04X}", file=sys.stderr)
            if cp is None:
                if number not in (28596, 28598):
                    print(f"note: {number} byte {byte:02X} undefined in ICU, kept as U+FFFD", file=sys.stderr)
                cp = 0xFFFD
        out.append(chr(cp))
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    entries = []
    for number, ident, label, aliases, converter in PAGES:
        table = table_for(number, converter) if converter else None
        body = json.dumps({"id": ident, "label": label, "aliases": aliases, "table": table})
        entries.append(f'"{number}": {body}')
    path = os.path.join(root, "data", "code_pages", "code_pages.json")
    with open(path, "w", encoding="ascii") as f:
        f.write("{\n" + ",\n".join(entries) + "\n}\n")
    print(f"wrote {path}")


if __name__ == "__main__":
    main()
