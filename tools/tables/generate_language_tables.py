#!/usr/bin/env python3
"""Writes the embedded languages table, style catalogue and colour themes.

    python3 tools/tables/generate_language_tables.py [lexilla source folder]

The style numbers and names of each lexer come from Lexilla's own
include/LexicalStyles.iface; every style is sorted into a colour role
(comment, keyword, string ...) and each palette gives a role its look. The
languages table's light and dark lists, the style catalogue's faces and the
embedded themes are all written from the same roles and palettes, so the
editor and the style catalogue never disagree.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from languages_source import API, CASE_SENSITIVE_API, FOLD, KEYWORDS, LANGUAGES, PROPERTIES  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEXILLA = sys.argv[1] if len(sys.argv) > 1 else "/var/cache/pellucor-deps/src/lexilla"

# ------------------------------------------------------------------ lexer styles
iface = open(os.path.join(LEXILLA, "include", "LexicalStyles.iface")).read().splitlines()
prefixes = {}
values = {}
for line in iface:
    m = re.match(r"lex (\w+)=(SCLEX_\w+)((?: SCE_\w+)+)", line)
    if m:
        prefixes[m.group(2)] = m.group(3).split()
    m = re.match(r"val (SCE_\w+)=(-?\d+)", line)
    if m:
        values[m.group(1)] = int(m.group(2))

modules = {}
for name in os.listdir(os.path.join(LEXILLA, "lexers")):
    text = open(os.path.join(LEXILLA, "lexers", name), errors="replace").read()
    for m in re.finditer(r'LexerModule\s+\w+\s*\(\s*(SCLEX_\w+)\s*,[^,]*,\s*"([^"]+)"', text):
        modules[m.group(2)] = m.group(1)


def styles_with_prefix(prefix, low=0, high=255):
    seen = {}
    for key, value in values.items():
        if key.startswith(prefix) and low <= value <= high and value not in seen:
            seen[value] = key[len(prefix):]
    return sorted(seen.items())


def lexer_styles(lexer):
    if lexer == "objc":  # our own lexer: the C family's first styles, then "@" directives and qualifiers
        return styles_with_prefix(prefixes[modules["cpp"]][0], 0, 18) + [(20, "DIRECTIVE"), (21, "QUALIFIER")]
    if lexer == "escseq":  # no Lexilla lexer of this name: a minimal set of its own
        return [(0, "DEFAULT"), (1, "ESCSEQ"), (2, "ESCSEQ_UNKNOWN")]
    sclex = modules[lexer]
    return styles_with_prefix(prefixes[sclex][0], 0, 63 if lexer == "cpp" else 255)


TOKENS = sorted("""COMMENT LINE DOC BLOCK KEYWORD KEYWORDS WORD STRING EOL ERROR CHARACTER CHAR NUMBER OPERATOR
IDENTIFIER PREPROCESSOR PREPROC REGEX VERBATIM TRIPLE DOUBLE SINGLE QUOTED QUOTE UNKNOWN TAG END START
ATTRIBUTE ENTITY VALUE DEFAULT LABEL VARIABLE FUNCTION CLASS TYPE NAME GLOBAL SCALAR ARRAY HASH HERE DELIM
SECTION HEADER DIRECTIVE REGISTER INSTRUCTION MACRO SYMBOL PARAM PARAMETER DATE TIME KEY ASSIGNMENT RAW
BYTE LIFETIME INTERPOLATED INTERPOL TEMPLATE LITERAL SPECIAL CONSTANT OPERAND BACKTICKS BACKTICK EXTENDED
SUB DEFINITION DEFNAME CLASSNAME DECORATOR FSTRING MATH GROUP COMMAND TEXT USER UUID GLOBALCLASS TASK
MARKER ESCAPE SEQUENCE SYMBOLS ADDED DELETED CHANGED POSITION HEAD PATCH""".split(), key=len, reverse=True)


def pretty(raw):
    out = []
    for part in raw.split("_"):
        i = 0
        words = []
        while i < len(part):
            for tok in TOKENS:
                if part.startswith(tok, i):
                    words.append(tok)
                    i += len(tok)
                    break
            else:
                if words and not any(words[-1] == t for t in TOKENS):
                    words[-1] += part[i]
                else:
                    words.append(part[i])
                i += 1
        out.extend(words)
    return " ".join(out)


def role(raw):
    n = raw.upper()
    if n == "DEFAULT" or n.endswith("_DEFAULT") or n in ("START",):
        return "default"
    if "DOCKEYWORD" in n:
        return "dockeyword"
    if "COMMENTDOC" in n or n.startswith("DOC") or "POD" in n:
        return "doc"
    if "COMMENT" in n:
        return "comment"
    if "EOL" in n or "ERROR" in n or "UNCLOSED" in n or "BAD" in n or "INVALID" in n or n.endswith("UNKNOWN"):
        return "error"
    if "REGEX" in n or "REGEXP" in n:
        return "regex"
    if "NUMBER" in n or "NUMERIC" in n or n in ("HEXNUMBER", "BINNUMBER", "DATETIME", "DATE", "TIME"):
        return "number"
    if any(k in n for k in ("STRING", "CHARACTER", "CHAR", "QUOTE", "TRIPLE", "VERBATIM", "HEREDOC", "BACKTICK",
                            "LITERAL", "HERE_", "CDATA", "TEMPLATE", "FSTRING", "FCHARACTER", "RAWSTRING")):
        return "string"
    if "PREPROC" in n or "DIRECTIVE" in n or "PRAGMA" in n or "MACRO" in n or n == "DEFINE" or "ASP" in n:
        return "preprocessor"
    if n.startswith("TAG") or n.endswith("TAG") or n in ("XMLSTART", "XMLEND", "TAGEND", "ELEMENT"):
        return "tag"
    if "ATTRIBUTE" in n or n in ("ATTR", "PROPERTY", "KEY"):
        return "attribute"
    if "ENTITY" in n or "ESCAPE" in n or "ESCSEQ" in n:
        return "entity"
    if "GLOBALCLASS" in n or "CLASSNAME" in n or n in ("CLASS", "TYPE", "TYPES", "STRUCT", "DATATYPE"):
        return "type"
    if "DEFNAME" in n or "FUNCTION" in n or "METHOD" in n or "SUB" == n or "PROCEDURE" in n:
        return "function"
    if re.search(r"(WORD|KEYWORD|KEYWORDS|INSTRUCTION|STATEMENT|COMMAND|RESERVED|OPCODE)\d*$", n) or "WORD" in n:
        m = re.search(r"(\d+)$", n)
        index = int(m.group(1)) if m else 1
        return "keyword" if index <= 1 else ("keyword2" if index == 2 else "keyword3")
    if "OPERATOR" in n or "OPERATION" in n or "DELIMITER" in n or "BRACE" in n or "PUNCT" in n or n in ("SYMBOLS", "SYMBOL", "ASSIGNMENT"):
        return "operator"
    if "IDENTIFIER" in n or n in ("IDENT", "NAME", "OTHER", "TEXT"):
        return "identifier"
    if any(k in n for k in ("VARIABLE", "SCALAR", "ARRAY", "HASH", "PARAM", "REGISTER", "SYMTABLE")):
        return "variable"
    if "LABEL" in n:
        return "label"
    if any(k in n for k in ("SECTION", "HEADER", "HEADING", "TITLE", "POSITION", "GROUP", "TABLE")):
        return "heading"
    if "ADDED" in n:
        return "added"
    if "DELETED" in n or "REMOVED" in n:
        return "deleted"
    if "CHANGED" in n or "PATCH" in n:
        return "changed"
    if "DECORATOR" in n or "ANNOTATION" in n or "LIFETIME" in n:
        return "decorator"
    return "special"


# ------------------------------------------------------------------ palettes
# role -> (fg, mask); backgrounds are the palette's background unless given as third item
PALETTES = {
    "light": dict(
        background=0xFFFFFF, foreground=0x000000,
        roles=dict(default=(0x000000, 0), comment=(0x008000, 0), doc=(0x008080, 0), dockeyword=(0x008080, 1),
                   number=(0xFF8000, 0), keyword=(0x0000FF, 1), keyword2=(0x8000FF, 0), keyword3=(0x0080C0, 0),
                   type=(0x8000FF, 1), string=(0x808080, 0), error=(0xFF0000, 0), regex=(0x8000FF, 0),
                   preprocessor=(0x804000, 0), operator=(0x000080, 1), identifier=(0x000000, 0),
                   tag=(0x0000FF, 0), attribute=(0xFF0000, 0), entity=(0x800080, 0), function=(0x6F3198, 1),
                   variable=(0x000080, 0), label=(0x808000, 1), heading=(0x800000, 1), added=(0x008000, 0),
                   deleted=(0xC00000, 0), changed=(0x0000C0, 0), decorator=(0xC08000, 0), special=(0x8000FF, 0))),
    "dark": dict(
        background=0x3F3F3F, foreground=0xDCDCCC,
        roles=dict(default=(0xDCDCCC, 0), comment=(0xA8C0A8, 0), doc=(0x9CBFAF, 0), dockeyword=(0xB5CFC0, 1),
                   number=(0x8CD0D3, 0), keyword=(0xF0DFA0, 1), keyword2=(0xE0C080, 0), keyword3=(0xC0D8A0, 0),
                   type=(0xCFE3A0, 1), string=(0xD9A0A0, 0), error=(0xF07070, 0), regex=(0xD7A6E0, 0),
                   preprocessor=(0xFFCFAF, 0), operator=(0xB0B090, 0), identifier=(0xDCDCCC, 0),
                   tag=(0xF0C674, 1), attribute=(0xA9CFE9, 0), entity=(0xCFB0D0, 0), function=(0xEFEF90, 0),
                   variable=(0xB8D0F0, 0), label=(0xFFCFAF, 1), heading=(0xF0B080, 1), added=(0x90C890, 0),
                   deleted=(0xE89090, 0), changed=(0x90B8E8, 0), decorator=(0xE0B070, 0), special=(0xC8B0F0, 0))),
}

# The embedded themes: name -> (background, foreground, caret, line, selection, role colours)
THEMES = {
    "Bespin": (0x28211C, 0xBAAE9E, 0xA7A7A7, 0x332B25, 0x4C4A49,
               dict(comment=0x666666, keyword=0x5EA6EA, string=0x54BE0D, number=0xCF6A4C, type=0x9B859D,
                    preprocessor=0xCF7D34, operator=0xDDDDDD, function=0x937121, tag=0x5EA6EA, attribute=0xF9EE98)),
    "Black board": (0x0C1021, 0xF8F8F8, 0xFFFFA8, 0x1B2137, 0x253B76,
                    dict(comment=0xAEAEAE, keyword=0xFBDE2D, string=0x61CE3C, number=0xD8FA3C, type=0x8DA6CE,
                         preprocessor=0xFF6400, operator=0xFBDE2D, function=0xFF6400, tag=0x7F90AA, attribute=0xFBDE2D)),
    "Choco": (0x1A0F0B, 0xC3BE98, 0xFFFFFF, 0x2A1F1B, 0x533E30,
              dict(comment=0x679D47, keyword=0xD0A24A, string=0xE6A73A, number=0x9EC7A6, type=0xF18A3D,
                   preprocessor=0xB8860B, operator=0xC3BE98, function=0x7FA2AE, tag=0xE58C59, attribute=0xD0A24A)),
    "Quillmere-Dark": (0x1E2127, 0xD4D7DD, 0x7FB0F0, 0x262A31, 0x3A4250,
                       dict(comment=0x6E7A8A, keyword=0xC59AE6, string=0x9FD08A, number=0xE6A86E, type=0x6FC7D6,
                            preprocessor=0xE58BA0, operator=0xAAB2BF, function=0x78B2F0, tag=0xE58BA0, attribute=0xE6C07B)),
    "HotFudgeSundae": (0x2E1E19, 0xD7CFBD, 0xFFFFFF, 0x3B2923, 0x5A433A,
                       dict(comment=0x8F7F6B, keyword=0xE9A23B, string=0xA3C86A, number=0xF07F5E, type=0xE0C57A,
                            preprocessor=0xC98A64, operator=0xF2E4C8, function=0xF5B86B, tag=0xE9A23B, attribute=0xC7D28E)),
    "khaki": (0xF0EBD8, 0x3A3426, 0x000000, 0xE6DFC4, 0xCFC6A4,
              dict(comment=0x7A7A52, keyword=0x6B3A00, string=0x2F6B2F, number=0x9A4A00, type=0x5A3D7A,
                   preprocessor=0x8A5A2A, operator=0x3A3426, function=0x2A4A7A, tag=0x6B3A00, attribute=0x7A3A3A)),
    "Mono Industrial": (0x222C28, 0xCCCCCC, 0xFFFFFF, 0x2C3833, 0x434A46,
                        dict(comment=0x666C68, keyword=0xA39E64, string=0xC23B00, number=0xE98800, type=0x588E60,
                             preprocessor=0xA8B3AB, operator=0xA8B3AB, function=0xC87500, tag=0xA65EFF, attribute=0xA39E64)),
    "Monokai": (0x272822, 0xF8F8F2, 0xF8F8F0, 0x3E3D32, 0x49483E,
                dict(comment=0x75715E, keyword=0xF92672, string=0xE6DB74, number=0xAE81FF, type=0x66D9EF,
                     preprocessor=0xF92672, operator=0xF8F8F2, function=0xA6E22E, tag=0xF92672, attribute=0xA6E22E)),
    "MossyLawn": (0x9FAE6E, 0x232C15, 0x000000, 0xA9B779, 0x839458,
                  dict(comment=0x4F5F2F, keyword=0x3F1F00, string=0x5F0F0F, number=0x7F3F00, type=0x1F3F5F,
                       preprocessor=0x5F2F00, operator=0x232C15, function=0x002F5F, tag=0x3F1F00, attribute=0x5F0F0F)),
    "Navajo": (0xBA9C80, 0x000000, 0x000000, 0xC4A98E, 0x9E8266,
               dict(comment=0x5F4F3F, keyword=0x800000, string=0x004080, number=0x804000, type=0x400080,
                    preprocessor=0x804040, operator=0x000000, function=0x003F3F, tag=0x800000, attribute=0x004080)),
    "Plastic Code Wrap": (0x0B161D, 0xFFFFFF, 0xFFFFFF, 0x16222A, 0x2C3B45,
                          dict(comment=0x1DAEF2, keyword=0xF6F080, string=0x55E439, number=0xFF3A83, type=0xFB9A4B,
                               preprocessor=0xE17711, operator=0xFFAA00, function=0xFB9A4B, tag=0xF6F080, attribute=0xFFAA00)),
    "Solarized": (0x002B36, 0x839496, 0x93A1A1, 0x073642, 0x274642,
                  dict(comment=0x586E75, keyword=0x859900, string=0x2AA198, number=0xD33682, type=0xB58900,
                       preprocessor=0xCB4B16, operator=0x93A1A1, function=0x268BD2, tag=0x268BD2, attribute=0x93A1A1)),
    "Solarized-light": (0xFDF6E3, 0x657B83, 0x586E75, 0xEEE8D5, 0xE0DBC7,
                        dict(comment=0x93A1A1, keyword=0x859900, string=0x2AA198, number=0xD33682, type=0xB58900,
                             preprocessor=0xCB4B16, operator=0x586E75, function=0x268BD2, tag=0x268BD2, attribute=0x586E75)),
    "Twilight": (0x141414, 0xF8F8F8, 0xA7A7A7, 0x1F1F1F, 0x3C3F41,
                 dict(comment=0x5F5A60, keyword=0xCDA869, string=0x8F9D6A, number=0xCF6A4C, type=0x9B703F,
                      preprocessor=0xCDA869, operator=0xCDA869, function=0x9B859D, tag=0xCDA869, attribute=0xF9EE98)),
}
# roles the theme files fold onto the few colours each theme names
ROLE_FALLBACK = dict(doc="comment", dockeyword="comment", keyword2="type", keyword3="function", error="number",
                     regex="string", identifier=None, default=None, entity="number", variable="function",
                     label="preprocessor", heading="keyword", added="string", deleted="number", changed="type",
                     decorator="preprocessor", special="type")

# ------------------------------------------------------------------ groups
# group key -> (display name, lexer, style range or explicit list)
HTML_ROLES = {}
GROUP_NAMES = [
    ("actionscript", "ActionScript"), ("ada", "ADA"), ("asn1", "ASN.1"), ("asp", "ASP"), ("asm", "Assembly"),
    ("autoit", "AutoIt"), ("avs", "AviSynth"), ("baanc", "BaanC"), ("bash", "Bash"), ("batch", "Batch"),
    ("blitzbasic", "BlitzBasic"), ("c", "C"), ("cs", "C#"), ("cpp", "C++"), ("caml", "Caml"), ("cmake", "CMake"),
    ("cobol", "COBOL"), ("coffeescript", "CoffeeScript"), ("csound", "Csound"), ("css", "CSS"), ("d", "D"),
    ("diff", "diff file"), ("nfo", "DOS Style"), ("erlang", "Erlang"), ("errorlist", "ErrorList"),
    ("escseq", "Escape Sequence (ANSI)"), ("escript", "eScript"), ("forth", "Forth"),
    ("fortran77", "Fortran (fixed form)"), ("fortran", "Fortran (free form)"), ("freebasic", "FreeBASIC"),
    ("gdscript", "GDScript"), ("go", "Go"), ("gui4cli", "Gui4Cli"), ("haskell", "Haskell"),
    ("hollywood", "Hollywood"), ("html", "HTML"), ("ini", "INI file"), ("inno", "InnoSetup"),
    ("ihex", "Intel HEX"), ("java", "Java"), ("javascript.js", "JavaScript"), ("javascript", "JavaScript (embedded)"),
    ("json", "JSON"), ("kix", "KiXtart"), ("latex", "LaTeX"), ("lisp", "LISP"), ("lua", "Lua"),
    ("makefile", "Makefile"), ("matlab", "Matlab"), ("mmixal", "MMIXAL"), ("mssql", "MS T-SQL"), ("nim", "Nim"),
    ("nncrontab", "nnCron"), ("nsis", "NSIS"), ("objc", "Objective-C"), ("oscript", "OScript"),
    ("pascal", "Pascal"), ("perl", "Perl"), ("php", "PHP"), ("postscript", "Postscript"),
    ("powershell", "PowerShell"), ("props", "Properties file"), ("purebasic", "PureBasic"), ("python", "Python"),
    ("r", "R"), ("raku", "Raku"), ("rebol", "REBOL"), ("registry", "Registry"), ("rc", "Resource file"),
    ("ruby", "Ruby"), ("rust", "Rust"), ("srec", "S-Record"), ("sas", "SAS"), ("scheme", "Scheme"),
    ("smalltalk", "Smalltalk"), ("spice", "SPICE"), ("sql", "SQL"), ("fcST", "Structured Text"),
    ("swift", "Swift"), ("tcl", "TCL"), ("tehex", "Tektronix extended HEX"), ("tex", "TeX"), ("toml", "TOML"),
    ("txt2tags", "txt2tags"), ("typescript", "TypeScript"), ("vb", "VB / VBS"), ("verilog", "Verilog"),
    ("vhdl", "VHDL"), ("visualprolog", "Visual Prolog"), ("xml", "XML"), ("yaml", "YAML"),
]

LANG = {row[0]: row for row in LANGUAGES}

DEFAULT_ORDER = ["instre1", "instre2", "type1", "type2", "type3", "type4", "type5", "type6", "type7"]
CPP_FAMILY = {"c", "cs", "go", "rc", "cpp", "java", "swift", "typescript", "actionscript", "javascript.js"}


# Which style colours which keyword set, by lexer: style name -> the set's
# number, as each Lexilla lexer reads its word lists (the order of its
# WordListDesc) and the style it gives a word found in one. A set that only
# steers folding or preprocessing colours nothing and is not listed; where
# several styles show the words of one set (Ruby's demoted keywords, HTML
# attributes) only the main one carries the class, so the user's extra words
# for that set live in one entry.
KEYWORD_SETS = {
    "cpp": {"WORD": 0, "WORD2": 1, "COMMENTDOCKEYWORD": 2, "GLOBALCLASS": 3, "TASKMARKER": 5},
    "objc": {"WORD": 0, "WORD2": 1, "COMMENTDOCKEYWORD": 2, "DIRECTIVE": 3, "QUALIFIER": 4},
    "pascal": {"WORD": 0},
    "batch": {"WORD": 0, "COMMAND": 1},
    "sql": {"WORD": 0, "WORD2": 1, "COMMENTDOCKEYWORD": 2, "SQLPLUS": 3, "USER1": 4, "USER2": 5, "USER3": 6, "USER4": 7},
    "vb": {"KEYWORD": 0, "KEYWORD2": 1, "KEYWORD3": 2, "KEYWORD4": 3},
    "blitzbasic": {"KEYWORD": 0, "KEYWORD2": 1, "KEYWORD3": 2, "KEYWORD4": 3},
    "purebasic": {"KEYWORD": 0, "KEYWORD2": 1, "KEYWORD3": 2, "KEYWORD4": 3},
    "freebasic": {"KEYWORD": 0, "KEYWORD2": 1, "KEYWORD3": 2, "KEYWORD4": 3},
    "css": {"IDENTIFIER": 0, "PSEUDOCLASS": 1, "IDENTIFIER2": 2, "IDENTIFIER3": 3, "PSEUDOELEMENT": 4,
            "EXTENDED_IDENTIFIER": 5, "EXTENDED_PSEUDOCLASS": 6, "EXTENDED_PSEUDOELEMENT": 7},
    "perl": {"WORD": 0},
    "python": {"WORD": 0, "WORD2": 1},
    "gdscript": {"WORD": 0, "WORD2": 1},
    "nimrod": {"WORD": 0},
    "lua": {"WORD": 0, "WORD2": 1, "WORD3": 2, "WORD4": 3, "WORD5": 4, "WORD6": 5, "WORD7": 6, "WORD8": 7},
    "tex": {"COMMAND": 0},
    "fortran": {"WORD": 0, "WORD2": 1, "WORD3": 2},
    "f77": {"WORD": 0, "WORD2": 1, "WORD3": 2},
    "bash": {"WORD": 0},
    "nsis": {"FUNCTION": 0, "VARIABLE": 1, "LABEL": 2, "USERDEFINED": 3},
    "tcl": {"WORD": 0, "WORD2": 1, "WORD3": 2, "WORD4": 3, "EXPAND": 4, "WORD5": 5, "WORD6": 6, "WORD7": 7,
            "WORD8": 8},
    "lisp": {"KEYWORD": 0, "KEYWORD_KW": 1},
    "asm": {"CPUINSTRUCTION": 0, "MATHINSTRUCTION": 1, "REGISTER": 2, "DIRECTIVE": 3, "DIRECTIVEOPERAND": 4,
            "EXTINSTRUCTION": 5},
    "ps": {"KEYWORD": 0},
    "ruby": {"WORD": 0},
    "smalltalk": {"SPEC_SEL": 0},
    "vhdl": {"KEYWORD": 0, "STDOPERATOR": 1, "ATTRIBUTE": 2, "STDFUNCTION": 3, "STDPACKAGE": 4, "STDTYPE": 5,
             "USERWORD": 6},
    "kix": {"KEYWORD": 0, "FUNCTIONS": 1, "MACRO": 2},
    "au3": {"KEYWORD": 0, "FUNCTION": 1, "MACRO": 2, "SENT": 3, "PREPROCESSOR": 4, "SPECIAL": 5, "EXPAND": 6,
            "UDF": 7},
    "caml": {"KEYWORD": 0, "KEYWORD2": 1, "KEYWORD3": 2},
    "ada": {"WORD": 0},
    "verilog": {"WORD": 0, "WORD2": 1, "WORD3": 2, "USER": 3, "COMMENT_WORD": 4},
    "matlab": {"KEYWORD": 0},
    "haskell": {"KEYWORD": 0, "RESERVED_OPERATOR": 2},
    "inno": {"SECTION": 0, "KEYWORD": 1, "PARAMETER": 2, "PREPROC": 3, "KEYWORD_PASCAL": 4, "KEYWORD_USER": 5},
    "cmake": {"COMMANDS": 0, "PARAMETERS": 1, "USERDEFINED": 2},
    "yaml": {"KEYWORD": 0},
    "COBOL": {"WORD": 0, "WORD2": 1, "WORD3": 2},
    "gui4cli": {"GLOBAL": 0, "EVENT": 1, "ATTRIBUTE": 2, "CONTROL": 3, "COMMAND": 4},
    "d": {"WORD": 0, "WORD2": 1, "COMMENTDOCKEYWORD": 2, "TYPEDEF": 3, "WORD5": 4, "WORD6": 5, "WORD7": 6},
    "powershell": {"KEYWORD": 0, "CMDLET": 1, "ALIAS": 2, "FUNCTION": 3, "USER1": 4, "COMMENTDOCKEYWORD": 5},
    "r": {"KWORD": 0, "BASEKWORD": 1, "OTHERKWORD": 2},
    "coffeescript": {"WORD": 0, "WORD2": 1, "GLOBALCLASS": 3},
    "json": {"KEYWORD": 0, "LDKEYWORD": 1},
    "baan": {"WORD": 0, "WORD2": 1, "WORD3": 2, "WORD4": 3, "WORD5": 4, "WORD6": 5, "WORD7": 6, "WORD8": 7,
             "WORD9": 8},
    "asn1": {"KEYWORD": 0, "ATTRIBUTE": 1, "DESCRIPTOR": 2, "TYPE": 3},
    "avs": {"KEYWORD": 0, "FILTER": 1, "PLUGIN": 2, "FUNCTION": 3, "CLIPPROP": 4, "USERDFN": 5},
    "csound": {"OPCODE": 0, "HEADERSTMT": 1, "USERKEYWORD": 2},
    "erlang": {"KEYWORD": 0, "BIFS": 1, "PREPROC": 2, "MODULES_ATT": 3, "COMMENT_DOC": 4, "COMMENT_DOC_MACRO": 5},
    "escript": {"WORD": 0, "WORD2": 1, "WORD3": 2},
    "forth": {"CONTROL": 0, "KEYWORD": 1, "DEFWORD": 2, "PREWORD1": 3, "PREWORD2": 4, "STRING": 5},
    "mmixal": {"OPCODE_VALID": 0, "REGISTER": 1, "SYMBOL": 2},
    "nncrontab": {"SECTION": 0, "KEYWORD": 1, "MODIFIER": 2},
    "oscript": {"KEYWORD": 0, "CONSTANT": 1, "OPERATOR": 2, "TYPE": 3, "FUNCTION": 4, "OBJECT": 5},
    "rebol": {"WORD": 0, "WORD2": 1, "WORD3": 2, "WORD4": 3, "WORD5": 4, "WORD6": 5, "WORD7": 6, "WORD8": 7},
    "rust": {"WORD": 0, "WORD2": 1, "WORD3": 2, "WORD4": 3, "WORD5": 4, "WORD6": 5, "WORD7": 6},
    "spice": {"KEYWORD": 0, "KEYWORD2": 1, "KEYWORD3": 2},
    "visualprolog": {"KEY_MAJOR": 0, "KEY_MINOR": 1, "KEY_DIRECTIVE": 2, "COMMENT_KEY": 3},
    "mssql": {"STATEMENT": 0, "DATATYPE": 1, "SYSTABLE": 2, "GLOBAL_VARIABLE": 3, "FUNCTION": 4,
              "STORED_PROCEDURE": 5, "OPERATOR": 6},
    "hollywood": {"KEYWORD": 0, "STDAPI": 1, "PLUGINAPI": 2, "PLUGINMETHOD": 3},
    "raku": {"WORD": 0, "FUNCTION": 1, "TYPEDEF": 2, "ADVERB": 6},
    "toml": {"KEYWORD": 0},
    "sas": {"MACRO_KEYWORD": 0, "BLOCK_KEYWORD": 1, "MACRO_FUNCTION": 2, "STATEMENT": 3},
    "fcST": {"KEYWORD": 0, "TYPE": 1, "FUNCTION": 2, "FB": 3, "VARS": 4, "PRAGMAS": 5},
}
# the groups of the hypertext and xml lexers, by the names the catalogue
# gives their styles: the hypertext lexer's sets are HTML, JavaScript,
# VBScript, Python, PHP and SGML
GROUP_KEYWORD_SETS = {
    "html": {"TAG": 0, "VBS_WORD": 2, "SGML_COMMAND": 5},
    "javascript": {"KEYWORD": 1},
    "asp": {"JS_KEYWORD": 1, "WORD": 2},
    "php": {"WORD": 4},
    "xml": {"SGML_COMMAND": 5},
}

# Styles that a lexer's style table names but the lexer never writes: the
# catalogue leaves them out, since a look given to them would show nowhere.
NEVER_WRITTEN = {
    "vb": {"CONSTANT", "ASM", "LABEL", "ERROR", "HEXNUMBER", "BINNUMBER", "COMMENTBLOCK", "DOCLINE", "DOCBLOCK",
           "DOCKEYWORD"},  # the BASIC dialects' styles; the VB lexer writes none of them
    "blitzbasic": {"DATE", "STRINGEOL", "ASM"},
    "purebasic": {"DATE", "STRINGEOL", "ASM"},
    "freebasic": {"DATE", "STRINGEOL", "ASM"},
    "perl": {"PUNCTUATION", "PREPROCESSOR", "VARIABLE_INDEXER", "LONGQUOTE"},
    "lisp": {"STRINGEOL"},
    "haskell": {"CLASS", "DATA", "IMPORT", "INSTANCE"},
    "d": {"WORD3"},
    "coffeescript": {"COMMENT", "COMMENTDOC", "UUID", "PREPROCESSOR", "VERBATIM", "COMMENTLINEDOC",
                     "COMMENTDOCKEYWORD", "COMMENTDOCKEYWORDERROR", "STRINGRAW", "TRIPLEVERBATIM"},
    "csound": {"INSTR", "COMMENTBLOCK"},
    "nimrod": {"CLASSNAME", "DEFNAME", "COMMENTBLOCK", "STRINGEOL", "WORD2", "DECORATOR", "FSTRING", "FCHARACTER",
               "FTRIPLE", "FTRIPLEDOUBLE", "ATTRIBUTE"},  # the Python styles it borrows but does not use
    "spice": {"VALUE"},
    "txt2tags": {"STRONG2"},
    "visualprolog": {"UNUSED1", "UNUSED2", "UNUSED3", "UNUSED4", "UNUSED5"},
    "raku": {"ERROR", "CHARACTER", "PREPROCESSOR"},
    "sas": {"TYPE", "WORD", "GLOBAL_MACRO"},
}


def keyword_set_index(group, cls):
    """The keyword set a class names in a group (the editor's own rule)."""
    which = DEFAULT_ORDER.index(cls)
    if group in CPP_FAMILY:
        return [0, 3, 1, 3, 4, 5, 6, 7, 8][which]
    special = {"objc": [0, 3, 1, 4, 4, 5, 6, 7, 8], "tcl": [0, 2, 1, 3, 4, 5, 6, 7, 8],
               "html": [0, 5, 2, 3, 4, 5, 6, 7, 8]}
    if group in special:
        return special[group][which]
    single = {"javascript": 1, "asp": 2, "php": 4, "xml": 5}
    return single.get(group, which)


def class_for_set(group, number):
    """The class that names keyword set `number` in `group`: a class the group
    maps there on purpose (away from the plain order) before the class of the
    plain order; empty when no class reaches the set."""
    reaching = [c for c in DEFAULT_ORDER if keyword_set_index(group, c) == number]
    moved = [c for c in reaching if keyword_set_index(group, c) != DEFAULT_ORDER.index(c)]
    if moved:
        return moved[0]
    return reaching[0] if reaching else ""


def keyword_sets(group, lexer):
    """style name -> keyword set number for the styles of a group that colour one."""
    if group in GROUP_KEYWORD_SETS:
        return GROUP_KEYWORD_SETS[group]
    return KEYWORD_SETS.get(lexer, {})


def hypertext_styles(group):
    if group == "html":
        return styles_with_prefix("SCE_H_", 0, 31) + [(v, "VBS_" + n) for v, n in styles_with_prefix("SCE_HB_", 70, 77)]
    if group == "javascript":
        return [(v, n) for v, n in styles_with_prefix("SCE_HJ_", 40, 53)]
    if group == "php":
        return [(104, "COMPLEX_VARIABLE")] + styles_with_prefix("SCE_HPHP_", 118, 127)
    if group == "asp":
        return [(15, "ASP"), (16, "ASPAT")] + [(v, "JS_" + n) for v, n in styles_with_prefix("SCE_HJA_", 55, 67)] + \
            [(v, n) for v, n in styles_with_prefix("SCE_HBA_", 80, 87)]
    raise KeyError(group)


SUBSTYLES = {
    "USER KEYWORDS 1-8": [("USER KEYWORDS %d" % (i + 1), 128 + i, "substyle%d" % (i + 1)) for i in range(8)],
}


def substyle_entries(group):
    if group in ("actionscript", "c", "cs", "cpp", "gdscript", "go", "javascript.js", "python"):
        return SUBSTYLES["USER KEYWORDS 1-8"]
    if group == "bash":
        return [("USER KEYWORDS %d" % (i + 1), 128 + i, "substyle%d" % (i + 1)) for i in range(4)] + \
            [("USER SCALAR %d" % (i + 1), 132 + i, "substyle%d" % (i + 5)) for i in range(4)]
    if group == "lua":
        return [("USER KEYWORDS %d" % (i + 5), 128 + i, "substyle%d" % (i + 1)) for i in range(4)]
    if group == "html":
        return [("USER TAGS%d" % (i + 1), 192 + i, "substyle%d" % (i + 1)) for i in range(4)] + \
            [("USER ATTRIBUTES%d" % (i + 1), 196 + i, "substyle%d" % (i + 5)) for i in range(4)]
    if group == "xml":
        return [("USER ATTRIBUTES %d" % (i + 1), 192 + i, "substyle%d" % (i + 1)) for i in range(8)]
    if group == "javascript":
        return [("USER KEYWORDS %d" % (i + 1), 200 + i, "substyle%d" % (i + 1)) for i in range(8)]
    if group == "php":
        names = ["PREDEFINED", "FUNCS AND METHODS 1", "FUNCS AND METHODS 2"] + \
            ["USER KEYWORDS %d" % (i + 1) for i in range(5)]
        return [(n, 208 + i, "substyle%d" % (i + 1)) for i, n in enumerate(names)]
    if group == "asp":
        return [("USER KEYWORDS %d" % (i + 1), 216 + i, "substyle%d" % (i + 1)) for i in range(8)]
    return []


PHP_PREDEFINED = ("$_COOKIE $_ENV $_FILES $_GET $_POST $_REQUEST $_SERVER $_SESSION $GLOBALS $argc $argv "
                  "$http_response_header $this PHP_EOL PHP_INT_MAX PHP_INT_MIN PHP_VERSION PHP_OS E_ALL E_ERROR "
                  "E_WARNING E_NOTICE DIRECTORY_SEPARATOR")
PHP_FUNCS1 = ("array_filter array_keys array_map array_merge array_pop array_push array_search array_shift "
              "array_slice array_splice array_unique array_values count explode implode in_array is_array "
              "is_numeric is_string isset json_decode json_encode ksort sort strlen strpos str_replace "
              "strtolower strtoupper substr trim unset var_dump")
PHP_FUNCS2 = ("fclose feof fgets file_exists file_get_contents file_put_contents fopen fwrite header "
              "htmlspecialchars mkdir preg_match preg_replace printf session_start sprintf time date unlink")
SUB_DEFAULTS = {("php", "PREDEFINED"): PHP_PREDEFINED, ("php", "FUNCS AND METHODS 1"): PHP_FUNCS1,
                ("php", "FUNCS AND METHODS 2"): PHP_FUNCS2}


def face(palette, role_name, bg=None):
    fg, mask = PALETTES[palette]["roles"][role_name]
    return {"fg": fg, "bg": PALETTES[palette]["background"] if bg is None else bg, "mask": mask}


def style_items(group):
    """[(style id, name, role, class)] for a language group."""
    if group == "nfo":
        return [(0, "DEFAULT", "default", ""), (32, "DEFAULT STYLE", "default", "")]
    if group in ("html", "javascript", "php", "asp"):
        raw = hypertext_styles(group)
        lexer = "hypertext"
    else:
        lexer = LANG[group][4]
        raw = lexer_styles(lexer)
    sets = keyword_sets(group, lexer)
    items = []
    for value, name in raw:
        if name in NEVER_WRITTEN.get(lexer, ()):
            continue
        r = role(name)
        # in embedded scripts of the hypertext lexer, WORD styles identifiers
        # that are not keywords and KEYWORD the keywords
        if lexer == "hypertext" and name in ("WORD", "JS_WORD") and group in ("javascript", "asp"):
            r = "identifier"
        if lexer == "hypertext" and name in ("KEYWORD", "JS_KEYWORD"):
            r = "keyword"
        # "@interface" and its kin read as keywords, qualifiers as the third keyword colour
        if lexer == "objc" and name in ("DIRECTIVE", "QUALIFIER"):
            r = "keyword" if name == "DIRECTIVE" else "keyword3"
        cls = class_for_set(group, sets[name]) if name in sets else ""
        items.append((value, pretty(name), r, cls))
    for name, value, cls in substyle_entries(group):
        items.append((value, name, "keyword2", cls))
    # unique names within a group
    seen = {}
    unique = []
    for value, name, r, cls in items:
        if name in seen:
            name = "%s %d" % (name, value)
        seen[name] = True
        unique.append((value, name, r, cls))
    return unique


GLOBAL_STYLES = [
    ("Default Style", 32, 0x000000, 0xFFFFFF, 0xDCDCCC, 0x3F3F3F, 0),
    ("Indent guideline style", 37, 0xC0C0C0, 0xFFFFFF, 0x4F5F5F, 0x3F3F3F, 0),
    ("Brace highlight style", 34, 0xFF0000, 0xFFFFFF, 0xF0F9F9, 0x3F3F3F, 1),
    ("Bad brace colour", 35, 0x800000, 0xFFFFFF, 0xF09F9F, 0x3F3F3F, 0),
    ("Current line background colour", 0, None, 0xE8E8FF, None, 0x101010, 0),
    ("Selected text colour", 0, 0x000000, 0xC0C0C0, 0x000000, 0x585858, 0),
    ("Multi-selected text color", 0, None, 0xC0C0C0, None, 0xC0C0C0, 0),
    ("Caret colour", 0, 0x8000FF, None, 0x8000FF, None, 0),
    ("Multi-edit carets color", 0, 0x404040, None, 0x808040, None, 0),
    ("Edge colour", 0, 0x80FFFF, None, 0x4F5F5F, None, 0),
    ("Line number margin", 33, 0x808080, 0xE4E4E4, 0x8A8A8A, 0x0C0C0C, 0),
    ("Bookmark margin", 0, None, 0xE0E0E0, None, 0x0C0C0C, 0),
    ("Change History margin", 0, None, 0xE0E0E0, None, 0x0C0C0C, 0),
    ("Change History modified", 0, 0xFF8000, 0xFF8000, 0xFF8000, 0xFF8000, 0),
    ("Change History revert modified", 0, 0xA0C000, 0xA0C000, 0xA0C000, 0xA0C000, 0),
    ("Change History revert origin", 0, 0x40A0BF, 0x40A0BF, 0x40A0BF, 0x40A0BF, 0),
    ("Change History saved", 0, 0x00A000, 0x00A000, 0x00A000, 0x00A000, 0),
    ("Fold", 0, 0x808080, 0xF3F3F3, 0x707070, 0x101010, 0),
    ("Fold active", 0, 0xFF0000, None, 0x7F9F7F, None, 0),
    ("Fold margin", 0, 0xFFFFFF, 0xE9E9E9, 0x181818, 0x101010, 0),
    ("White space symbol", 0, 0xFFB56A, None, 0x5F5F5F, None, 0),
    ("Smart Highlighting", 29, None, 0x00FF00, None, 0x358A35, 0),
    ("Find Mark Style", 31, None, 0xFF0000, None, 0xFF0080, 0),
    ("Mark Style 1", 25, None, 0x00FFFF, None, 0x88B090, 0),
    ("Mark Style 2", 24, None, 0xFF8000, None, 0xF8F893, 0),
    ("Mark Style 3", 23, None, 0xFFFF00, None, 0xF18C96, 0),
    ("Mark Style 4", 22, None, 0x8000FF, None, 0x408040, 0),
    ("Mark Style 5", 21, None, 0x008000, None, 0x968CF1, 0),
    ("Find matches highlight all", 28, None, 0x0080FF, None, 0xC3BF9F, 0),
    ("Tags match highlighting", 27, None, 0x8000FF, None, 0xC6C600, 0),
    ("Tags attribute", 26, None, 0xFFFF00, None, 0x78926F, 0),
    ("Global override", 0, 0xFFFF80, 0xFF8000, 0xDCDCCC, 0x3F3F3F, 0),
]


def build_catalogue():
    groups = []
    items = []
    for name, sid, lfg, lbg, dfg, dbg, mask in GLOBAL_STYLES:
        light = {"fg": lfg, "bg": lbg, "mask": mask}
        dark = {"fg": dfg, "bg": dbg, "mask": mask}
        if name == "Default Style":
            light.update(font="Courier New", size=10)
            dark.update(font="Consolas", size=10)
        items.append({"name": name, "id": sid, "class": "", "defaults": "", "light": light, "dark": dark})
    groups.append({"key": "", "name": "Global Styles", "extensions": "", "items": items})
    for key, display in GROUP_NAMES:
        entries = []
        for value, name, r, cls in style_items(key):
            entries.append({"name": name, "id": value, "class": cls,
                            "defaults": SUB_DEFAULTS.get((key, name), ""),
                            "light": face("light", r), "dark": face("dark", r)})
        ext = "" if key == "javascript" else LANG[key][5]
        groups.append({"key": key, "name": display, "extensions": ext, "items": entries})
    return groups


def language_groups(name):
    if name in ("html", "php", "asp", "jsp"):
        return ["html", "javascript", "php", "asp"]
    if name == "json5":
        return ["json"]
    if name == "normal":
        return []
    return [name]


API_FROM_KEYWORDS = {"cpp", "java", "typescript", "swift", "perl", "ruby", "bash", "powershell", "sql", "mssql",
                     "vb", "css", "autoit", "nsis", "inno", "tcl", "r", "d", "kix", "vhdl", "verilog", "fortran",
                     "pascal", "gdscript", "raku", "actionscript"}


# calls whose overloads the call tip steps through
SIGNATURES = {
    "cpp": {"max": ["const T& max(const T& a, const T& b)", "const T& max(const T& a, const T& b, Compare comp)",
                    "T max(initializer_list<T> values)"],
            "min": ["const T& min(const T& a, const T& b)", "const T& min(const T& a, const T& b, Compare comp)",
                    "T min(initializer_list<T> values)"],
            "getline": ["istream& getline(istream& in, string& line)",
                        "istream& getline(istream& in, string& line, char delim)"]},
}


def build_languages(catalogue):
    by_key = {g["key"]: g for g in catalogue}
    out = []
    for (name, lid, label, command, lexer, ext, line, start, end, desc) in LANGUAGES:
        light, dark = [], []
        seen = set()
        for gk in language_groups(name):
            for item in by_key[gk]["items"]:
                if item["id"] in seen or item["id"] >= 128:
                    continue
                seen.add(item["id"])
                for lst, look in ((light, item["light"]), (dark, item["dark"])):
                    lst.append([item["id"], look["fg"], look["bg"], look["mask"]])
        props = {} if name == "tcl" else dict(FOLD)
        props.update(PROPERTIES.get(name, {}))
        api = API.get(name)
        if api is None:
            # completion words of the languages without a list of their own:
            # the words of their keyword sets
            api = {w: [] for w in " ".join(KEYWORDS[name]).split()} if name in API_FROM_KEYWORDS else {}
        api = dict(api, **SIGNATURES.get(name, {}))
        out.append({
            "name": name, "language_id": lid, "command": command, "label": label, "description": desc,
            "lexer": lexer, "extensions": ext.split(), "line": line, "start": start, "end": end,
            "properties": dict(sorted(props.items())), "keywords": KEYWORDS[name],
            "light": light, "dark": dark, "api_ignore_case": name not in CASE_SENSITIVE_API,
            "api": dict(sorted(api.items())),
        })
    return out


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def theme_xml(name, spec, catalogue):
    bg, fg, caret, line, selection, colours = spec
    dark = (((bg >> 16) & 255) * 299 + ((bg >> 8) & 255) * 587 + (bg & 255) * 114) < 128000

    def colour_of(role_name):
        r = role_name
        while r is not None and r not in colours:
            r = ROLE_FALLBACK.get(r)
        return colours[r] if r is not None else fg

    roles = {}
    for g in catalogue[1:]:
        for value, name, r, cls in style_items(g["key"]):
            roles[(g["key"], name)] = r
    lines = ['<?xml version="1.0" encoding="UTF-8" ?>', "<ZavuzevPlus>", "    <LexerStyles>"]
    for g in catalogue[1:]:
        lines.append('        <LexerType name="%s" desc="%s" ext="">' % (xml_escape(g["key"]), xml_escape(g["name"])))
        for item in g["items"]:
            r = roles[(g["key"], item["name"])]
            mask = PALETTES["dark" if dark else "light"]["roles"][r][1]
            lines.append('            <WordsStyle name="%s" styleID="%d" fgColor="%06X" bgColor="%06X" '
                         'fontName="" fontStyle="%d" fontSize="" />' % (xml_escape(item["name"]), item["id"],
                                                                        colour_of(r), bg, mask))
        lines.append("        </LexerType>")
    lines.append("    </LexerStyles>")
    lines.append("    <GlobalStyles>")
    margin = (max(0, ((bg >> 16) & 255) - 12) << 16 | max(0, ((bg >> 8) & 255) - 12) << 8 | max(0, (bg & 255) - 12)) \
        if dark else (min(255, ((bg >> 16) & 255) - 20) << 16 | min(255, ((bg >> 8) & 255) - 20) << 8 | min(255, (bg & 255) - 20))
    globals_ = [("Default Style", 32, fg, bg), ("Indent guideline style", 37, colours.get("comment", fg), bg),
                ("Brace highlight style", 34, colours.get("keyword", fg), bg),
                ("Bad brace colour", 35, 0xFF4040, bg), ("Current line background colour", 0, None, line),
                ("Selected text colour", 0, None, selection), ("Caret colour", 0, caret, None),
                ("Line number margin", 33, colours.get("comment", fg), margin),
                ("Fold", 0, colours.get("comment", fg), margin), ("Fold margin", 0, margin, margin)]
    for name, sid, f, b in globals_:
        attrs = 'name="%s" styleID="%d"' % (name, sid)
        if f is not None:
            attrs += ' fgColor="%06X"' % f
        if b is not None:
            attrs += ' bgColor="%06X"' % b
        if name == "Default Style":
            attrs += ' fontName="Courier New" fontStyle="0" fontSize="10"'
        else:
            attrs += ' fontStyle="%d"' % (1 if sid == 34 else 0)
        lines.append("        <WidgetStyle %s />" % attrs)
    lines.append("    </GlobalStyles>")
    lines.append("</ZavuzevPlus>")
    return "\n".join(lines) + "\n"


def main():
    catalogue = build_catalogue()
    languages = build_languages(catalogue)
    os.makedirs(os.path.join(ROOT, "data", "languages"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "data", "styles"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "data", "themes"), exist_ok=True)
    with open(os.path.join(ROOT, "data", "languages", "languages.json"), "w") as f:
        json.dump(languages, f, ensure_ascii=False, separators=(",", ":"))
    with open(os.path.join(ROOT, "data", "styles", "styles.json"), "w") as f:
        json.dump(catalogue, f, ensure_ascii=False, separators=(",", ":"))
    for name, spec in THEMES.items():
        with open(os.path.join(ROOT, "data", "themes", name + ".xml"), "w") as f:
            f.write(theme_xml(name, spec, catalogue))
    print("%d languages, %d style groups, %d entries, %d themes" % (
        len(languages), len(catalogue), sum(len(g["items"]) for g in catalogue), len(THEMES)))


if __name__ == "__main__":
    main()
