# The languages of the editor: identity, files, comments, lexer, properties,
# keyword sets and completion words. Read by generate_language_tables.py.

# name, language_id, label, command, lexer, extensions, line, start, end, description
LANGUAGES = [
    ("normal", 0, "Normal text", "IDM_LANG_TEXT", "null", "txt", "", "", "", "Normal text file"),
    ("php", 1, "PHP", "IDM_LANG_PHP", "hypertext", "php php3 php4 php5 phps phpt phtml", "//", "/*", "*/", "PHP Hypertext Preprocessor file"),
    ("c", 2, "C", "IDM_LANG_C", "cpp", "c lex", "//", "/*", "*/", "C source file"),
    ("cpp", 3, "C++", "IDM_LANG_CPP", "cpp", "cpp cxx cc h hh hpp hxx ino", "//", "/*", "*/", "C++ source file"),
    ("cs", 4, "C#", "IDM_LANG_CS", "cpp", "cs", "//", "/*", "*/", "C# source file"),
    ("objc", 5, "Objective-C", "IDM_LANG_OBJC", "objc", "mm", "//", "/*", "*/", "Objective-C source file"),
    ("java", 6, "Java", "IDM_LANG_JAVA", "cpp", "java", "//", "/*", "*/", "Java source file"),
    ("rc", 7, "RC", "IDM_LANG_RC", "cpp", "rc", "//", "/*", "*/", "Windows Resource file"),
    ("html", 8, "HTML", "IDM_LANG_HTML", "hypertext", "html htm shtml shtm xhtml xht hta", "", "<!--", "-->", "Hyper Text Markup Language file"),
    ("xml", 9, "XML", "IDM_LANG_XML", "xml", "xml xaml xsl xslt xsd xul kml svg mxml xsml wsdl xlf xliff xbl sxbl sitemap gml gpx plist slnx targets vcproj vcxproj csproj csxproj vbproj dbproj dproj wxs wixproj ilproj", "", "<!--", "-->", "eXtensible Markup Language file"),
    ("makefile", 10, "Makefile", "IDM_LANG_MAKEFILE", "makefile", "mak mk", "#", "", "", "Makefile"),
    ("pascal", 11, "Pascal", "IDM_LANG_PASCAL", "pascal", "pas pp p inc lpr dpr", "", "{", "}", "Pascal source file"),
    ("batch", 12, "Batch", "IDM_LANG_BATCH", "batch", "bat cmd nt", "REM", "", "", "Batch file"),
    ("ini", 13, "ini", "IDM_LANG_INI", "props", "ini inf url wer", ";", "", "", "MS ini file"),
    ("nfo", 14, "NFO", "IDM_LANG_ASCII", "null", "nfo", "", "", "", "MSDOS Style/ASCII Art"),
    ("asp", 16, "ASP", "IDM_LANG_ASP", "hypertext", "asp aspx", "'", "", "", "Active Server Pages script file"),
    ("sql", 17, "SQL", "IDM_LANG_SQL", "sql", "sql", "--", "/*", "*/", "Structured Query Language file"),
    ("vb", 18, "Visual Basic", "IDM_LANG_VB", "vb", "vb vba vbs", "'", "", "", "Visual Basic file"),
    ("css", 20, "CSS", "IDM_LANG_CSS", "css", "css", "", "/*", "*/", "Cascade Style Sheets File"),
    ("perl", 21, "Perl", "IDM_LANG_PERL", "perl", "pl pm plx t", "#", "", "", "Perl source file"),
    ("python", 22, "Python", "IDM_LANG_PYTHON", "python", "py pyw pyx pxd pxi pyi", "#", "", "", "Python file"),
    ("lua", 23, "Lua", "IDM_LANG_LUA", "lua", "lua", "--", "", "", "Lua source File"),
    ("tex", 24, "TeX", "IDM_LANG_TEX", "tex", "tex", "%", "", "", "TeX file"),
    ("fortran", 25, "Fortran free form", "IDM_LANG_FORTRAN", "fortran", "f for f90 f95 f2k f23", "!", "", "", "Fortran free form source file"),
    ("bash", 26, "Shell", "IDM_LANG_BASH", "bash", "bash sh bsh csh bash_profile bashrc profile", "#", "", "", "Unix script file"),
    ("actionscript", 27, "ActionScript", "IDM_LANG_FLASH", "cpp", "as mx", "//", "/*", "*/", "Flash ActionScript file"),
    ("nsis", 28, "NSIS", "IDM_LANG_NSIS", "nsis", "nsi nsh", ";", "/*", "*/", "Nullsoft Scriptable Install System script file"),
    ("tcl", 29, "TCL", "IDM_LANG_TCL", "tcl", "tcl itcl", "#", "", "", "Tool Command Language file"),
    ("lisp", 30, "Lisp", "IDM_LANG_LISP", "lisp", "lsp lisp", ";", "", "", "List Processing language file"),
    ("scheme", 31, "Scheme", "IDM_LANG_SCHEME", "lisp", "scm smd ss", ";", "", "", "Scheme file"),
    ("asm", 32, "Assembly", "IDM_LANG_ASM", "asm", "asm", ";", "", "", "Assembly language source file"),
    ("diff", 33, "Diff", "IDM_LANG_DIFF", "diff", "diff patch", "", "", "", "Diff file"),
    ("props", 34, "Properties file", "IDM_LANG_PROPS", "props", "properties conf cf cfg gitattributes gitconfig gitmodules editorconfig", "#", "", "", "Properties file"),
    ("postscript", 35, "PostScript", "IDM_LANG_PS", "ps", "ps", "%", "", "", "PostScript file"),
    ("ruby", 36, "Ruby", "IDM_LANG_RUBY", "ruby", "rb rbw", "#", "", "", "Ruby file"),
    ("smalltalk", 37, "Smalltalk", "IDM_LANG_SMALLTALK", "smalltalk", "st", "", "\"", "\"", "Smalltalk file"),
    ("vhdl", 38, "VHDL", "IDM_LANG_VHDL", "vhdl", "vhd vhdl", "--", "/*", "*/", "VHSIC Hardware Description Language file"),
    ("kix", 39, "KiXtart", "IDM_LANG_KIX", "kix", "kix", ";", "", "", "KiXtart file"),
    ("autoit", 40, "AutoIt", "IDM_LANG_AU3", "au3", "au3", ";", "#CS", "#CE", "AutoIt"),
    ("caml", 41, "CAML", "IDM_LANG_CAML", "caml", "ml mli sml thy", "", "(*", "*)", "Categorical Abstract Machine Language"),
    ("ada", 42, "Ada", "IDM_LANG_ADA", "ada", "ada ads adb", "--", "", "", "Ada file"),
    ("verilog", 43, "Verilog", "IDM_LANG_VERILOG", "verilog", "v sv vh svh", "//", "/*", "*/", "Verilog file"),
    ("matlab", 44, "MATLAB", "IDM_LANG_MATLAB", "matlab", "m", "%", "", "", "MATrix LABoratory"),
    ("haskell", 45, "Haskell", "IDM_LANG_HASKELL", "haskell", "hs lhs las", "--", "", "", "Haskell"),
    ("inno", 46, "Inno Setup", "IDM_LANG_INNO", "inno", "iss", ";", "", "", "Inno Setup script"),
    ("cmake", 48, "CMake", "IDM_LANG_CMAKE", "cmake", "cmake", "#", "", "", "CMake file"),
    ("yaml", 49, "YAML", "IDM_LANG_YAML", "yaml", "yml yaml", "#", "", "", "YAML Ain't Markup Language"),
    ("cobol", 50, "COBOL", "IDM_LANG_COBOL", "COBOL", "cbl cbd cdb cdc cob cpy copy lst", "*>", "", "", "COmmon Business Oriented Language"),
    ("gui4cli", 51, "Gui4Cli", "IDM_LANG_GUI4CLI", "gui4cli", "gui", "//", "", "", "Gui4Cli file"),
    ("d", 52, "D", "IDM_LANG_D", "d", "d", "//", "/*", "*/", "D programming language"),
    ("powershell", 53, "PowerShell", "IDM_LANG_POWERSHELL", "powershell", "ps1 psm1 psd1", "#", "<#", "#>", "Windows PowerShell"),
    ("r", 54, "R", "IDM_LANG_R", "r", "r s splus", "#", "", "", "R programming language"),
    ("jsp", 55, "JSP", "IDM_LANG_JSP", "hypertext", "jsp", "//", "/*", "*/", "JavaServer Pages script file"),
    ("coffeescript", 56, "CoffeeScript", "IDM_LANG_COFFEESCRIPT", "coffeescript", "coffee litcoffee", "#", "", "", "CoffeeScript file"),
    ("json", 57, "json", "IDM_LANG_JSON", "json", "json", "", "", "", "JSON file"),
    ("javascript.js", 58, "JavaScript", "IDM_LANG_JS", "cpp", "js jsm jsx mjs vue", "//", "/*", "*/", "JavaScript file"),
    ("fortran77", 59, "Fortran fixed form", "IDM_LANG_FORTRAN_77", "f77", "f77", "C", "", "", "Fortran fixed form source file"),
    ("baanc", 60, "BaanC", "IDM_LANG_BAANC", "baan", "bc cln", "|", "", "", "BaanC File"),
    ("srec", 61, "S-Record", "IDM_LANG_SREC", "srec", "mot srec", "", "", "", "Motorola S-Record binary data"),
    ("ihex", 62, "Intel HEX", "IDM_LANG_IHEX", "ihex", "hex", "", "", "", "Intel HEX binary data"),
    ("tehex", 63, "Tektronix extended HEX", "IDM_LANG_TEHEX", "tehex", "tek", "", "", "", "Tektronix extended HEX binary data"),
    ("swift", 64, "Swift", "IDM_LANG_SWIFT", "cpp", "swift", "//", "/*", "*/", "Swift file"),
    ("asn1", 65, "ASN.1", "IDM_LANG_ASN1", "asn1", "mib", "", "", "", "Abstract Syntax Notation One file"),
    ("avs", 66, "AviSynth", "IDM_LANG_AVS", "avs", "avs avsi", "#", "/*", "*/", "AviSynth scripts files"),
    ("blitzbasic", 67, "BlitzBasic", "IDM_LANG_BLITZBASIC", "blitzbasic", "bb", "", "", "", "BlitzBasic file"),
    ("purebasic", 68, "PureBasic", "IDM_LANG_PUREBASIC", "purebasic", "pb", "", "", "", "PureBasic file"),
    ("freebasic", 69, "FreeBasic", "IDM_LANG_FREEBASIC", "freebasic", "bas bi", "", "", "", "FreeBasic file"),
    ("csound", 70, "Csound", "IDM_LANG_CSOUND", "csound", "orc sco csd", ";", "", "", "Csound file"),
    ("erlang", 71, "Erlang", "IDM_LANG_ERLANG", "erlang", "erl hrl", "%", "", "", "Erlang file"),
    ("escript", 72, "ESCRIPT", "IDM_LANG_ESCRIPT", "escript", "src em", "", "", "", "ESCRIPT file"),
    ("forth", 73, "Forth", "IDM_LANG_FORTH", "forth", "forth", "\\", "(", ")", "Forth file"),
    ("latex", 74, "LaTeX", "IDM_LANG_LATEX", "latex", "tex sty", "%", "", "", "LaTeX file"),
    ("mmixal", 75, "MMIXAL", "IDM_LANG_MMIXAL", "mmixal", "mms", "%", "", "", "MMIXAL file"),
    ("nim", 76, "Nim", "IDM_LANG_NIM", "nimrod", "nim", "#", "", "", "Nim file"),
    ("nncrontab", 77, "Nncrontab", "IDM_LANG_NNCRONTAB", "nncrontab", "tab spf", "\\", "", "", "extended crontab file"),
    ("oscript", 78, "OScript", "IDM_LANG_OSCRIPT", "oscript", "osx", "//", "/*", "*/", "OScript source file"),
    ("rebol", 79, "REBOL", "IDM_LANG_REBOL", "rebol", "r2 r3 reb", ";", "", "", "REBOL file"),
    ("registry", 80, "registry", "IDM_LANG_REGISTRY", "registry", "reg", ";;", "", "", "registry file"),
    ("rust", 81, "Rust", "IDM_LANG_RUST", "rust", "rs", "//", "/*", "*/", "Rust file"),
    ("spice", 82, "Spice", "IDM_LANG_SPICE", "spice", "scp out", "*", "", "", "spice file"),
    ("txt2tags", 83, "txt2tags", "IDM_LANG_TXT2TAGS", "txt2tags", "t2t", "", "", "", "txt2tags file"),
    ("visualprolog", 84, "Visual Prolog", "IDM_LANG_VISUALPROLOG", "visualprolog", "pro cl i pack ph", "%", "/*", "*/", "Visual Prolog file"),
    ("typescript", 85, "TypeScript", "IDM_LANG_TYPESCRIPT", "cpp", "ts tsx", "//", "/*", "*/", "TypeScript file"),
    ("json5", 86, "json5", "IDM_LANG_JSON5", "json", "json5 jsonc", "//", "/*", "*/", "JSON5 file"),
    ("mssql", 87, "mssql", "IDM_LANG_MSSQL", "mssql", "tsql", "--", "/*", "*/", "Microsoft Transact-SQL (SQL Server) file"),
    ("gdscript", 88, "GDScript", "IDM_LANG_GDSCRIPT", "gdscript", "gd", "#", "", "", "GDScript file"),
    ("hollywood", 89, "Hollywood", "IDM_LANG_HOLLYWOOD", "hollywood", "hws", ";", "/*", "*/", "Hollywood script"),
    ("go", 90, "Go", "IDM_LANG_GOLANG", "cpp", "go", "//", "/*", "*/", "Go source file"),
    ("raku", 91, "Raku", "IDM_LANG_RAKU", "raku", "raku rakumod rakudoc rakutest p6 pm6 pod6 t6", "#", "`{", "}", "Raku source file"),
    ("toml", 92, "TOML", "IDM_LANG_TOML", "toml", "toml", "#", "", "", "Tom's Obvious Minimal Language file"),
    ("sas", 93, "SAS", "IDM_LANG_SAS", "sas", "sas", "*", "/*", "*/", "SAS file"),
    ("errorlist", 94, "ErrorList", "IDM_LANG_ERRORLIST", "errorlist", "err", "#", "", "", "ErrorList"),
    ("escseq", 95, "EscapeSequence (ANSI)", "IDM_LANG_ESCSEQ", "escseq", "ans", "#", "", "", "Text with ANSI escape sequences"),
    ("fcST", 96, "Structured Text", "IDM_LANG_STTXT", "fcST", "stx", "//", "(*", "*)", "Structured Text (IEC 61131-3) file"),
]

FOLD = {"fold": "1", "fold.compact": "0", "fold.comment": "1"}
C_PROPS = {"fold.cpp.comment.explicit": "0", "fold.preprocessor": "1", "lexer.cpp.track.preprocessor": "0"}
HTML_PROPS = {"asp.default.language": "2", "fold.html": "1", "fold.hypertext.comment": "1"}

PROPERTIES = {
    "php": HTML_PROPS, "html": HTML_PROPS, "asp": HTML_PROPS, "jsp": HTML_PROPS,
    "xml": {"fold.html": "1", "fold.hypertext.comment": "1", "lexer.xml.allow.scripts": "0"},
    "c": C_PROPS, "cpp": C_PROPS, "cs": C_PROPS, "java": C_PROPS, "rc": C_PROPS,
    "actionscript": C_PROPS, "swift": C_PROPS,
    "objc": {"fold.cpp.comment.explicit": "0", "fold.preprocessor": "1"},
    "javascript.js": dict(C_PROPS, **{"lexer.cpp.backquoted.strings": "2"}),
    "typescript": dict(C_PROPS, **{"lexer.cpp.backquoted.strings": "1"}),
    "go": dict(C_PROPS, **{"lexer.cpp.backquoted.strings": "1"}),
    "pascal": {"fold.preprocessor": "1"}, "autoit": {"fold.preprocessor": "1"},
    "verilog": {"fold.preprocessor": "1"}, "fcST": {"fold.preprocessor": "1"},
    "python": {"fold.quotes.python": "1", "lexer.python.decorator.attributes": "1",
               "lexer.python.identifier.attributes": "1"},
    "asm": {"fold.asm.comment.explicit": "1", "fold.asm.comment.multiline": "1", "fold.asm.syntax.based": "1"},
    "baanc": {"fold.baan.inner.level": "1", "fold.baan.keywords.based": "1", "fold.baan.sections": "1",
              "fold.baan.syntax.based": "1", "fold.preprocessor": "1",
              "lexer.baan.styling.within.preprocessor": "1"},
    "r": {"lexer.r.escape.sequence": "1"},
    "json": {"lexer.json.escape.sequence": "1"},
    "json5": {"lexer.json.allow.comments": "1", "lexer.json.escape.sequence": "1"},
    "gdscript": {"lexer.gdscript.keywords2.no.sub.identifiers": "1", "lexer.gdscript.whinge.level": "1"},
    "raku": {"fold.raku.comment.multiline": "1", "fold.raku.comment.pod": "1"},
    "errorlist": {"lexer.errorlist.escape.sequences": "1", "lexer.errorlist.value.separate": "0"},
    "escseq": {"lexer.escseq.colour.text": "1"},
}

CASE_SENSITIVE_API = {"normal", "c", "cpp", "cs", "java", "perl", "python", "lua", "tex", "cmake", "d", "rust",
                      "gdscript", "raku"}

# ---------------------------------------------------------------- keywords
C_KW = ("auto break case char const continue default do double else enum extern float for goto if inline int "
        "long register restrict return short signed sizeof static struct switch typedef union unsigned void "
        "volatile while _Alignas _Alignof _Atomic _Bool _Complex _Generic _Imaginary _Noreturn _Static_assert "
        "_Thread_local alignas alignof bool constexpr false nullptr static_assert thread_local true typeof "
        "typeof_unqual _BitInt _Decimal32 _Decimal64 _Decimal128")
C_TYPES = ("FILE size_t ssize_t ptrdiff_t intptr_t uintptr_t int8_t int16_t int32_t int64_t uint8_t uint16_t "
           "uint32_t uint64_t wchar_t char16_t char32_t va_list time_t clock_t fpos_t div_t ldiv_t jmp_buf "
           "sig_atomic_t max_align_t NULL EOF errno stdin stdout stderr")
DOC_KW = ("a addindex addtogroup anchor arg attention author authors b brief bug c callgraph callergraph category "
          "class code cond copybrief copydetails copydoc copyright date def defgroup deprecated details dir "
          "else elseif em endcode endcond enddot endhtmlonly endif endinternal endlatexonly endlink endmanonly "
          "endmsc endrtfonly endverbatim endxmlonly enum example exception extends file fn headerfile hideinitializer "
          "htmlinclude htmlonly if ifnot image implements include includelineno ingroup interface internal invariant "
          "latexonly li line link mainpage manonly memberof msc n name namespace nosubgrouping note overload p package "
          "page par paragraph param post pre private privatesection property protected protectedsection protocol "
          "public publicsection ref relates relatesalso remarks return returns retval rtfonly sa section see short "
          "showinitializer since skip skipline snippet struct subpage subsection subsubsection test throw throws todo "
          "tparam typedef union until var verbatim verbinclude version warning weakgroup xmlonly xrefitem")
CPP_KW = (C_KW + " and and_eq asm bitand bitor catch char8_t class co_await co_return co_yield compl concept "
          "consteval constinit const_cast decltype delete dynamic_cast explicit export final friend import module "
          "mutable namespace new noexcept not not_eq operator or or_eq override private protected public "
          "reinterpret_cast requires static_cast template this throw try typeid typename using virtual xor xor_eq")
CPP_TYPES = (C_TYPES + " std string wstring string_view vector map unordered_map set unordered_set list deque "
             "array pair tuple optional variant any unique_ptr shared_ptr weak_ptr function span byte "
             "nullptr_t iostream istream ostream ifstream ofstream stringstream thread mutex atomic chrono")
CS_KW = ("abstract add alias and as ascending async await base bool break by byte case catch char checked class "
         "const continue decimal default delegate descending do double dynamic else enum equals event explicit "
         "extern false file finally fixed float for foreach from get global goto group if implicit in init int "
         "interface internal into is join let lock long managed nameof namespace new nint not notnull nuint null "
         "object on operator or orderby out override params partial private protected public readonly record "
         "ref remove required return sbyte scoped sealed select set short sizeof stackalloc static string struct "
         "switch this throw true try typeof uint ulong unchecked unmanaged unsafe ushort using value var virtual "
         "void volatile when where while with yield")
CS_TYPES = ("Action Array Attribute Boolean Byte Char Console DateTime Decimal Dictionary Double Enum Exception "
            "Func Guid HashSet IDisposable IEnumerable IEnumerator IList Int16 Int32 Int64 List Math Nullable "
            "Object Queue Random Span Stack String StringBuilder Task TimeSpan Tuple Type UInt32 UInt64 Uri")
JAVA_KW = ("abstract assert boolean break byte case catch char class const continue default do double else enum "
           "exports extends false final finally float for goto if implements import instanceof int interface long "
           "module native new non-sealed null open opens package permits private protected provides public record "
           "requires return sealed short static strictfp super switch synchronized this throw throws to transient "
           "transitive true try uses var void volatile when while with yield")
JAVA_TYPES = ("ArrayList Boolean Byte Character Class Comparable Double Exception Float HashMap HashSet Integer "
              "Iterable Iterator LinkedList List Long Map Math Number Object Optional Runnable RuntimeException "
              "Set Short Stream String StringBuilder System Thread Throwable Void")
JS_KW = ("abstract arguments async await boolean break byte case catch char class const continue debugger default "
         "delete do double else enum eval export extends false final finally float for from function get goto if "
         "implements import in instanceof int interface let long native new null of package private protected "
         "public return set short static super switch synchronized this throw throws transient true try typeof "
         "undefined var void volatile while with yield")
JS_TYPES = ("Array ArrayBuffer BigInt Boolean DataView Date Error EvalError Float32Array Float64Array Function "
            "Infinity Int16Array Int32Array Int8Array Intl JSON Map Math NaN Number Object Promise Proxy RangeError "
            "ReferenceError Reflect RegExp Set String Symbol SyntaxError TypeError URIError Uint16Array Uint32Array "
            "Uint8Array WeakMap WeakSet console document globalThis window")
TS_KW = (JS_KW + " any as asserts declare infer is keyof module namespace never readonly require satisfies "
         "type unique unknown accessor override constructor number string symbol object bigint")
SWIFT_KW = ("actor associatedtype async await break case catch class continue convenience default defer deinit "
            "didSet do dynamic else enum extension fallthrough false fileprivate final for func get guard if "
            "import in indirect infix init inout internal is lazy let mutating nil nonisolated nonmutating open "
            "operator optional override postfix precedencegroup prefix private protocol public repeat required "
            "rethrows return self Self set some static struct subscript super switch throw throws true try "
            "typealias unowned var weak where while willSet any consume borrowing consuming")
SWIFT_TYPES = "Any AnyObject Array Bool Character Dictionary Double Float Int Int8 Int16 Int32 Int64 Optional Set String UInt UInt8 UInt16 UInt32 UInt64 Void Error Result"
GO_KW = ("break case chan const continue default defer else fallthrough for func go goto if import interface map "
         "package range return select struct switch type var")
GO_TYPES = ("any bool byte comparable complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune "
            "string uint uint8 uint16 uint32 uint64 uintptr true false iota nil append cap clear close complex copy "
            "delete imag len make max min new panic print println real recover")
AS_KW = ("as break case catch class const continue default delete do dynamic each else extends false final "
         "finally for function get if implements import in include instanceof interface internal is native new "
         "null override package private protected public return set static super switch this throw true try "
         "typeof use var void while with namespace")
AS_TYPES = "Array Boolean Class Date Error Function int Math Number Object String uint Vector XML XMLList MovieClip Sprite Event"
RC_KW = ("ACCELERATORS ALT AUTO3STATE AUTOCHECKBOX AUTORADIOBUTTON BEGIN BITMAP BLOCK BUTTON CAPTION CHARACTERISTICS "
         "CHECKBOX CLASS COMBOBOX CONTROL CTEXT CURSOR DEFPUSHBUTTON DIALOG DIALOGEX DISCARDABLE EDITTEXT END "
         "EXSTYLE FONT GROUPBOX ICON LANGUAGE LISTBOX LTEXT MENU MENUEX MENUITEM MESSAGETABLE POPUP PUSHBUTTON "
         "RADIOBUTTON RCDATA RTEXT SCROLLBAR SEPARATOR SHIFT STATE3 STRINGTABLE STYLE TEXTINCLUDE VALUE VERSION "
         "VERSIONINFO VIRTKEY FILEVERSION PRODUCTVERSION FILEFLAGSMASK FILEFLAGS FILEOS FILETYPE FILESUBTYPE")
OBJC_KW = (C_KW + " self super id nil Nil YES NO SEL IMP BOOL Class instancetype Protocol")
OBJC_TYPES = ("NSObject NSString NSMutableString NSArray NSMutableArray NSDictionary NSMutableDictionary NSSet "
              "NSMutableSet NSNumber NSValue NSNull NSData NSMutableData NSDate NSError NSException NSURL "
              "NSURLRequest NSURLSession NSBundle NSFileManager NSUserDefaults NSNotification "
              "NSNotificationCenter NSThread NSTimer NSRunLoop NSOperation NSOperationQueue NSAutoreleasePool "
              "NSCoder NSInteger NSUInteger NSRange NSTimeInterval NSZone CGFloat CGPoint CGSize CGRect "
              "dispatch_queue_t dispatch_block_t")
# the lexer's set 3: words that follow "@", written without the sign
OBJC_DIRECTIVES = ("interface implementation end protocol class public private protected package property "
                   "synthesize dynamic selector encode try catch finally throw synchronized autoreleasepool "
                   "optional required import defs compatibility_alias available")
# the lexer's set 4: type and property qualifiers
OBJC_QUALIFIERS = ("in out inout bycopy byref oneway atomic nonatomic strong weak assign copy retain readonly "
                   "readwrite getter setter nullable nonnull null_resettable null_unspecified unsafe_unretained "
                   "__weak __strong __block __autoreleasing __unsafe_unretained __kindof __bridge "
                   "__bridge_transfer __bridge_retained _Nullable _Nonnull _Null_unspecified")
HTML_TAGS = ("a abbr acronym address applet area article aside audio b base basefont bdi bdo big blockquote body br "
             "button canvas caption center cite code col colgroup data datalist dd del details dfn dialog dir div dl "
             "dt em embed fieldset figcaption figure font footer form frame frameset h1 h2 h3 h4 h5 h6 head header "
             "hgroup hr html i iframe img input ins kbd label legend li link main map mark menu meta meter nav "
             "noframes noscript object ol optgroup option output p param picture pre progress q rp rt ruby s samp "
             "script search section select slot small source span strike strong style sub summary sup svg table tbody "
             "td template textarea tfoot th thead time title tr track tt u ul var video wbr "
             "accept accept-charset accesskey action align alink allow alt async autocapitalize autocomplete autofocus "
             "autoplay background bgcolor border charset checked cite class color cols colspan content contenteditable "
             "controls coords crossorigin data datetime decoding default defer dir dirname disabled download "
             "draggable enctype enterkeyhint for form formaction formenctype formmethod formnovalidate formtarget "
             "headers height hidden high href hreflang http-equiv id inert inputmode integrity ismap itemprop kind "
             "label lang language list loading loop low max maxlength media method min minlength multiple muted name "
             "nomodule novalidate onabort onblur onchange onclick oncontextmenu ondblclick onerror onfocus oninput "
             "onkeydown onkeypress onkeyup onload onmousedown onmousemove onmouseout onmouseover onmouseup onreset "
             "onresize onscroll onselect onsubmit onunload open optimum pattern ping placeholder playsinline poster "
             "preload readonly referrerpolicy rel required reversed role rows rowspan sandbox scope selected shape "
             "size sizes spellcheck src srcdoc srclang srcset start step style tabindex target title translate type "
             "usemap value width wrap xmlns")
VBS_KW = ("and as byref byval call case class const dim do each else elseif empty end eqv erase error exit explicit "
          "false for function get goto if imp in is let loop mod new next not nothing null on option or preserve "
          "private property public randomize redim rem resume select set step stop sub then to true until wend "
          "while with xor")
PY_KW = ("False None True and as assert async await break class continue def del elif else except finally for "
         "from global if import in is lambda nonlocal not or pass raise return try while with yield match case type")
PY_BUILTINS = ("abs aiter all anext any ascii bin bool breakpoint bytearray bytes callable chr classmethod compile "
               "complex delattr dict dir divmod enumerate eval exec filter float format frozenset getattr globals "
               "hasattr hash help hex id input int isinstance issubclass iter len list locals map max memoryview min "
               "next object oct open ord pow print property range repr reversed round set setattr slice sorted "
               "staticmethod str sum super tuple type vars zip __import__ self cls Exception ValueError TypeError "
               "KeyError IndexError RuntimeError StopIteration NotImplemented Ellipsis")
PHP_KW = ("__class__ __dir__ __file__ __function__ __halt_compiler __line__ __method__ __namespace__ __trait__ "
          "abstract and array as break callable case catch class clone const continue declare default die do echo "
          "else elseif empty enddeclare endfor endforeach endif endswitch endwhile enum eval exit extends false "
          "final finally fn for foreach function global goto if implements include include_once instanceof "
          "insteadof interface isset list match namespace new null or print private protected public readonly "
          "require require_once return self static switch throw trait true try unset use var while xor yield "
          "int float bool string void mixed never object iterable parent")
SGML_KW = "ELEMENT DOCTYPE ATTLIST ENTITY NOTATION PUBLIC SYSTEM CDATA PCDATA NMTOKEN NMTOKENS ID IDREF IDREFS IMPLIED REQUIRED FIXED EMPTY ANY"
JSP_KW = "page include taglib attribute tag variable jsp forward param useBean setProperty getProperty plugin"

KEYWORDS = {
    "php": [HTML_TAGS, JS_KW, VBS_KW, PY_KW, PHP_KW, SGML_KW],
    "html": [HTML_TAGS, JS_KW, VBS_KW, PY_KW, PHP_KW, SGML_KW],
    "asp": [HTML_TAGS, JS_KW, VBS_KW, PY_KW, PHP_KW, SGML_KW],
    "jsp": [HTML_TAGS + " " + JSP_KW, JAVA_KW, VBS_KW, PY_KW, PHP_KW, SGML_KW],
    "xml": ["", "", "", "", "", SGML_KW],
    "c": [C_KW, C_TYPES, DOC_KW, "", "", "TODO FIXME XXX"],
    "cpp": [CPP_KW, CPP_TYPES, DOC_KW, "", "", "TODO FIXME XXX"],
    "cs": [CS_KW, CS_TYPES, DOC_KW, "", "", "TODO FIXME"],
    "objc": [OBJC_KW, OBJC_TYPES, DOC_KW, OBJC_DIRECTIVES, OBJC_QUALIFIERS],
    "java": [JAVA_KW, JAVA_TYPES, "author code deprecated docRoot exception inheritDoc link linkplain literal param return see serial serialData serialField since throws value version", "", "", "TODO FIXME"],
    "rc": [RC_KW, "", "", "", "", ""],
    "actionscript": [AS_KW, AS_TYPES, DOC_KW],
    "swift": [SWIFT_KW, SWIFT_TYPES, DOC_KW],
    "javascript.js": [JS_KW, JS_TYPES, "author class constructor deprecated example exports fileoverview function module param private returns see since throws type typedef version", "", "", "TODO FIXME"],
    "typescript": [TS_KW, JS_TYPES + " Partial Readonly Record Pick Omit Exclude Extract NonNullable ReturnType Parameters", "param returns type typedef template deprecated see example", "", "", "TODO FIXME"],
    "go": [GO_KW, GO_TYPES, "", "", "", "TODO FIXME"],
    "makefile": [],
    "pascal": ["absolute abstract and array as asm assembler automated begin case cdecl class const constructor "
               "default deprecated destructor dispid dispinterface div do downto dynamic else end except export "
               "exports external far file finalization finally for forward function goto if implementation in "
               "index inherited initialization inline interface is label library message mod name near nil not "
               "object of on operator or out overload override packed pascal platform private procedure program "
               "property protected public published raise read readonly record register reintroduce repeat "
               "resourcestring safecall set shl shr stdcall stored string then threadvar to try type unit until "
               "uses var virtual while with write writeonly xor strict sealed helper specialize generic"],
    "batch": ["assoc break call cd chcp chdir cls color copy date defined del dir do echo else endlocal equ erase "
              "errorlevel exist exit for ftype geq goto gtr if in leq lss md mkdir mklink move neq not nul path "
              "pause popd prompt pushd rd rem ren rename rmdir set setlocal shift start time title type ver verify vol",
              "attrib chkdsk choice cmd comp convert diskpart doskey expand fc find findstr format ipconfig "
              "more net ping powershell reg robocopy sc schtasks shutdown sort subst systeminfo taskkill tasklist "
              "timeout tree where whoami xcopy"],
    "ini": [], "props": [], "nfo": [], "normal": [], "diff": [],
    "sql": ["absolute action add admin after aggregate all alter and any are array as asc assertion at "
            "authorization avg before begin between binary bit blob boolean both breadth by call cascade cascaded "
            "case cast catalog char character check class clob close collate collation column commit completion "
            "connect connection constraint constraints constructor continue corresponding count create cross cube "
            "current current_date current_path current_role current_time current_timestamp current_user cursor "
            "cycle data date day deallocate dec decimal declare default deferrable deferred delete depth deref "
            "desc describe descriptor destroy destructor deterministic diagnostics dictionary disconnect distinct "
            "domain double drop dynamic each else end end-exec equals escape every except exception exec execute "
            "exists external false fetch first float for foreign found free from full function general get global "
            "go goto grant group grouping having host hour identity if ignore immediate in index indicator "
            "initialize initially inner inout input insert int integer intersect interval into is isolation "
            "iterate join key language large last lateral leading left less level like limit local localtime "
            "localtimestamp locator map match max merge min minute modifies modify module month names national "
            "natural nchar nclob new next no none not null numeric object of off offset old on only open operation "
            "option or order ordinality out outer output over pad parameter parameters partial partition path "
            "postfix precision prefix preorder prepare preserve primary prior privileges procedure public read "
            "reads real recursive ref references referencing relative replace restrict result return returns "
            "revoke right role rollback rollup routine row rows savepoint schema scope scroll search second section "
            "select sequence session session_user set sets size smallint some space specific specifictype sql "
            "sqlexception sqlstate sqlwarning start state statement static structure sum system_user table "
            "temporary terminate than then time timestamp timezone_hour timezone_minute to trailing transaction "
            "translation treat trigger true truncate under union unique unknown unnest update usage user using "
            "value values varchar variable varying view when whenever where window with without work write year zone",
            "", "", "", "", "", "", ""],
    "vb": [VBS_KW + " addhandler addressof alias andalso boolean byte catch cbool cbyte cchar cdate cdbl cdec char "
           "cint clng cobj csbyte cshort csng cstr ctype cuint culng cushort date decimal declare default delegate "
           "directcast double enum event finally friend global handles implements imports inherits integer "
           "interface isnot lib like long me module mustinherit mustoverride mybase myclass namespace narrowing "
           "notinheritable notoverridable object of operator optional orelse overloads overridable overrides "
           "paramarray partial protected raiseevent readonly removehandler sbyte shadows shared short single "
           "static string structure synclock throw try trycast typeof uinteger ulong ushort using variant when "
           "widening withevents writeonly", "", "", ""],
    "css": ["align-content align-items align-self all animation animation-delay animation-direction "
            "animation-duration animation-fill-mode animation-iteration-count animation-name "
            "animation-play-state animation-timing-function backface-visibility background background-attachment "
            "background-blend-mode background-clip background-color background-image background-origin "
            "background-position background-repeat background-size border border-bottom border-bottom-color "
            "border-bottom-left-radius border-bottom-right-radius border-bottom-style border-bottom-width "
            "border-collapse border-color border-image border-left border-left-color border-left-style "
            "border-left-width border-radius border-right border-right-color border-right-style border-right-width "
            "border-spacing border-style border-top border-top-color border-top-left-radius border-top-right-radius "
            "border-top-style border-top-width border-width bottom box-shadow box-sizing caption-side clear clip "
            "color column-count column-gap column-rule column-width columns content counter-increment "
            "counter-reset cursor direction display empty-cells filter flex flex-basis flex-direction flex-flow "
            "flex-grow flex-shrink flex-wrap float font font-family font-size font-style font-variant font-weight "
            "gap grid grid-area grid-auto-columns grid-auto-flow grid-auto-rows grid-column grid-row "
            "grid-template grid-template-areas grid-template-columns grid-template-rows height justify-content "
            "left letter-spacing line-height list-style list-style-image list-style-position list-style-type margin "
            "margin-bottom margin-left margin-right margin-top max-height max-width min-height min-width "
            "object-fit opacity order outline outline-color outline-offset outline-style outline-width overflow "
            "overflow-x overflow-y padding padding-bottom padding-left padding-right padding-top perspective "
            "pointer-events position quotes resize right row-gap table-layout text-align text-decoration "
            "text-indent text-overflow text-shadow text-transform top transform transform-origin transition "
            "transition-delay transition-duration transition-property transition-timing-function unicode-bidi "
            "user-select vertical-align visibility white-space width word-break word-spacing word-wrap z-index",
            "active checked default disabled empty enabled first first-child first-of-type focus focus-visible "
            "focus-within hover in-range indeterminate invalid lang last-child last-of-type link not nth-child "
            "nth-last-child nth-last-of-type nth-of-type only-child only-of-type optional out-of-range read-only "
            "read-write required root target valid visited is where has",
            "", "aspect-ratio inset isolation mix-blend-mode scroll-behavior place-items place-content accent-color",
            "after before first-letter first-line selection placeholder marker backdrop", "", "", ""],
    "perl": ["__DATA__ __END__ __FILE__ __LINE__ __PACKAGE__ abs accept alarm and atan2 bind binmode bless caller "
             "chdir chmod chomp chop chown chr chroot close closedir cmp connect continue cos crypt dbmclose "
             "dbmopen defined delete die do dump each else elsif endgrent endhostent endnetent endprotoent endpwent "
             "endservent eof eq eval exec exists exit exp fcntl fileno flock for foreach fork format formline ge "
             "getc getgrent getgrgid getgrnam gethostbyaddr gethostbyname gethostent getlogin getnetbyaddr "
             "getnetbyname getnetent getpeername getpgrp getppid getpriority getprotobyname getprotobynumber "
             "getprotoent getpwent getpwnam getpwuid getservbyname getservbyport getservent getsockname getsockopt "
             "glob gmtime goto grep gt hex if index int ioctl join keys kill last lc lcfirst le length link listen "
             "local localtime lock log lstat lt m map mkdir msgctl msgget msgrcv msgsnd my ne next no not oct open "
             "opendir or ord our pack package pipe pop pos print printf prototype push q qq qr quotemeta qw qx rand "
             "read readdir readline readlink readpipe recv redo ref rename require reset return reverse rewinddir "
             "rindex rmdir s say scalar seek seekdir select semctl semget semop send setgrent sethostent setnetent "
             "setpgrp setpriority setprotoent setpwent setservent setsockopt shift shmctl shmget shmread shmwrite "
             "shutdown sin sleep socket socketpair sort splice split sprintf sqrt srand stat state study sub substr "
             "symlink syscall sysopen sysread sysseek system syswrite tell telldir tie tied time times tr truncate "
             "uc ucfirst umask undef unless unlink unpack unshift untie until use utime values vec wait waitpid "
             "wantarray warn while write x xor y"],
    "python": [PY_KW, PY_BUILTINS],
    "lua": ["and break do else elseif end false for function goto if in local nil not or repeat return then true until while",
            "_G _VERSION assert collectgarbage dofile error getmetatable ipairs load loadfile next pairs pcall print "
            "rawequal rawget rawlen rawset require select setmetatable tonumber tostring type xpcall",
            "string.byte string.char string.dump string.find string.format string.gmatch string.gsub string.len "
            "string.lower string.match string.pack string.rep string.reverse string.sub string.unpack string.upper "
            "table.concat table.insert table.move table.pack table.remove table.sort table.unpack math.abs math.ceil "
            "math.cos math.exp math.floor math.fmod math.huge math.log math.max math.min math.pi math.random "
            "math.sin math.sqrt math.tan math.tointeger math.type utf8.char utf8.len",
            "coroutine.create coroutine.isyieldable coroutine.resume coroutine.running coroutine.status "
            "coroutine.wrap coroutine.yield io.close io.input io.lines io.open io.output io.read io.write "
            "os.clock os.date os.difftime os.execute os.exit os.getenv os.remove os.rename os.time os.tmpname",
            "", "", "", ""],
    "tex": [],
    "fortran": ["allocatable allocate assign associate asynchronous backspace bind block blockdata call case "
                "character class close codimension common complex concurrent contains contiguous continue critical "
                "cycle data deallocate default deferred dimension do double elemental else elseif elsewhere end "
                "endassociate endblock enddo endfile endfunction endif endinterface endmodule endprogram endselect "
                "endsubroutine endtype endwhere entry enum enumerator equivalence error exit extends external "
                "final flush forall format function generic goto if implicit import impure in include inout "
                "inquire integer intent interface intrinsic kind len logical module namelist non_overridable "
                "nopass nullify only open operator optional out parameter pass pause pointer precision print "
                "private procedure program protected public pure read real recursive result return rewind save "
                "select sequence stop submodule subroutine sync target then type use value volatile wait where "
                "while write",
                "abs achar acos adjustl adjustr aimag aint all allocated anint any asin associated atan atan2 "
                "bit_size btest ceiling char cmplx conjg cos cosh count cshift date_and_time dble digits dim "
                "dot_product dprod eoshift epsilon exp exponent floor fraction huge iachar iand ibclr ibits ibset "
                "ichar ieor index int ior ishft ishftc kind lbound len len_trim lge lgt lle llt log log10 logical "
                "matmul max maxexponent maxloc maxval merge min minexponent minloc minval mod modulo mvbits "
                "nearest nint not pack precision present product radix random_number random_seed range real "
                "repeat reshape rrspacing scale scan selected_int_kind selected_real_kind set_exponent shape sign "
                "sin sinh size spacing spread sqrt sum system_clock tan tanh tiny transfer transpose trim ubound "
                "unpack verify", ""],
    "bash": ["alias bg bind break builtin caller case cd command compgen complete continue declare dirs disown do "
             "done echo elif else enable esac eval exec exit export false fc fg fi for function getopts hash help "
             "history if in jobs kill let local logout popd printf pushd pwd read readonly return select set "
             "shift shopt source suspend test then time times trap true type typeset ulimit umask unalias unset "
             "until wait while awk cat chmod chown cp curl cut date diff dirname basename find grep gzip head "
             "ln ls mkdir mktemp mv rm rmdir sed sort ssh sudo tail tar tee touch tr uname uniq wc wget xargs"],
    "nsis": ["Abort AddBrandingImage AddSize AllowRootDirInstall AllowSkipFiles AutoCloseWindow BGFont BGGradient "
             "BrandingText BringToFront Call CallInstDLL Caption ChangeUI CheckBitmap ClearErrors CompletedText "
             "ComponentText CopyFiles CRCCheck CreateDirectory CreateFont CreateShortCut Delete DeleteINISec "
             "DeleteINIStr DeleteRegKey DeleteRegValue DetailPrint DetailsButtonText DirText DirVar DirVerify "
             "EnableWindow EnumRegKey EnumRegValue Exch Exec ExecShell ExecWait ExpandEnvStrings File FileClose "
             "FileErrorText FileOpen FileRead FileReadByte FileSeek FileWrite FileWriteByte FindClose FindFirst "
             "FindNext FindWindow FlushINI Function FunctionEnd GetDlgItem GetFullPathName GetTempFileName "
             "GetWindowText Goto HideWindow Icon IfAbort IfErrors IfFileExists IfRebootFlag IfSilent "
             "InitPluginsDir InstallButtonText InstallColors InstallDir InstallDirRegKey InstProgressFlags "
             "InstType IntCmp IntCmpU IntFmt IntOp IsWindow LangString LicenseData LicenseText LoadLanguageFile "
             "LogSet LogText MessageBox Name Nop OutFile Page PageEx PageExEnd Pop Push Quit ReadEnvStr "
             "ReadINIStr ReadRegDWORD ReadRegStr Reboot RegDLL Rename RequestExecutionLevel ReserveFile Return "
             "RMDir SearchPath Section SectionEnd SectionGroup SectionGroupEnd SectionIn SendMessage SetAutoClose "
             "SetCompress SetCompressor SetDatablockOptimize SetDetailsPrint SetErrors SetOutPath SetOverwrite "
             "SetShellVarContext SetSilent ShowInstDetails ShowUninstDetails Sleep StrCmp StrCpy StrLen "
             "UninstallText UninstPage UnRegDLL Var VIAddVersionKey VIProductVersion WindowIcon WriteINIStr "
             "WriteRegBin WriteRegDWORD WriteRegExpandStr WriteRegStr WriteUninstaller",
             "$0 $1 $2 $3 $4 $5 $6 $7 $8 $9 $R0 $R1 $R2 $R3 $R4 $R5 $R6 $R7 $R8 $R9 $INSTDIR $OUTDIR $CMDLINE "
             "$LANGUAGE $PROGRAMFILES $COMMONFILES $DESKTOP $EXEDIR $WINDIR $SYSDIR $TEMP $STARTMENU $SMPROGRAMS "
             "$QUICKLAUNCH $DOCUMENTS $APPDATA $PLUGINSDIR $HWNDPARENT",
             "", ""],
    "tcl": ["after append array auto_execok auto_import auto_load auto_mkindex auto_qualify auto_reset bgerror "
            "binary break case catch cd chan clock close concat continue dict encoding eof error eval exec exit expr "
            "fblocked fconfigure fcopy file fileevent flush for foreach format gets glob global history if incr "
            "info interp join lappend lassign lindex linsert list llength lmap load lrange lrepeat lreplace "
            "lreverse lsearch lset lsort namespace open package pid proc puts pwd read regexp regsub rename return "
            "scan seek set socket source split string subst switch tell time trace unknown unset update uplevel "
            "upvar variable vwait while yield",
            "bell bind bindtags bitmap button canvas checkbutton clipboard destroy entry event focus font frame grab "
            "grid image label labelframe listbox lower menu menubutton message option pack panedwindow photo place "
            "radiobutton raise scale scrollbar selection spinbox text tk tk_chooseColor tk_getOpenFile "
            "tk_getSaveFile tk_messageBox tkwait toplevel winfo wm",
            "body class code common component configbody constructor destructor inherit itcl method private "
            "protected public", "", "", "", "", "", ""],
    "lisp": ["and append apply assoc car cdr cond cons defclass defconstant defgeneric defmacro defmethod "
             "defpackage defparameter defstruct defun defvar do dolist dotimes eq eql equal eval flet funcall if "
             "in-package labels lambda let let* list loop mapcar member nil not null or progn quote return setf "
             "setq t unless when", ":key :test :initform :initarg :accessor :reader :writer"],
    "scheme": ["and begin call-with-current-continuation call/cc car case cdr cond cons define define-record-type "
               "define-syntax delay do else if lambda let let* let-syntax letrec list map not null? or quasiquote "
               "quote set! syntax-rules unless unquote when", ""],
    "asm": ["aaa aad aam aas adc add and call cbw cdq clc cld cli cmc cmp cmps cwd daa das dec div enter hlt idiv "
            "imul in inc int into iret ja jae jb jbe jc jcxz je jg jge jl jle jmp jna jnae jnb jnbe jnc jne jng "
            "jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz lahf lds lea leave les lods loop loope loopne mov "
            "movs movsx movzx mul neg nop not or out pop popa popf push pusha pushf rcl rcr ret retf rol ror sahf "
            "sal sar sbb scas shl shr stc std sti stos sub test xchg xlat xor syscall cpuid",
            "f2xm1 fabs fadd faddp fchs fcom fcomp fdiv fdivp fild fist fistp fld fld1 fldz fmul fmulp fsqrt fst "
            "fstp fsub fsubp ftst fxch",
            "al ah ax eax rax bl bh bx ebx rbx cl ch cx ecx rcx dl dh dx edx rdx si esi rsi di edi rdi bp ebp rbp "
            "sp esp rsp r8 r9 r10 r11 r12 r13 r14 r15 cs ds es fs gs ss ip eip rip",
            ".386 .486 .586 .model .code .data .stack align assume byte db dd dq dw dword end endp ends equ "
            "extern global include macro endm org proc qword section segment struc times word",
            "ptr offset near far short", "", "", ""],
    "postscript": ["add aload and arc arcn array begin bind ceiling charpath clip closepath concat copy curveto def "
                   "dict div dup end eq exch exec exit fill findfont for forall ge get grestore gsave gt if ifelse "
                   "index le length lineto loop lt moveto mul ne neg newpath not or pop put repeat rlineto rmoveto "
                   "roll rotate scale scalefont setfont setgray setlinewidth setrgbcolor show showpage stroke sub "
                   "translate true false", "", "", "", ""],
    "ruby": ["__ENCODING__ __FILE__ __LINE__ BEGIN END alias and begin break case class def defined? do else elsif "
             "end ensure false for if in module next nil not or redo rescue retry return self super then true undef "
             "unless until when while yield attr_accessor attr_reader attr_writer include extend require "
             "require_relative private protected public raise puts lambda proc loop"],
    "smalltalk": ["ifTrue: ifFalse: whileTrue: whileFalse: ifNil: ifNotNil: whileTrue repeat isNil notNil "
                  "timesRepeat: to:do: do: collect: select: reject: inject:into: value value:"],
    "vhdl": ["access after alias all architecture array assert attribute begin block body buffer bus case component "
             "configuration constant disconnect downto else elsif end entity exit file for function generate generic "
             "group guarded if impure in inertial inout is label library linkage literal loop map new next null of "
             "on open others out package port postponed procedure process pure range record register reject "
             "report return select severity shared signal subtype then to transport type unaffected units until "
             "use variable wait when while with",
             "abs and mod nand nor not or rem rol ror sla sll sra srl xnor xor",
             "left right low high ascending image value pos val succ pred leftof rightof base range reverse_range "
             "length delayed stable quiet transaction event active last_event last_active last_value driving "
             "driving_value simple_name path_name instance_name",
             "now readline read writeline write endfile resolved to_bit to_bitvector to_stdulogic "
             "to_stdlogicvector to_stdulogicvector is_x shift_left shift_right rotate_left rotate_right resize "
             "to_integer to_unsigned to_signed std_match",
             "std ieee work standard textio std_logic_1164 std_logic_arith std_logic_misc std_logic_signed "
             "std_logic_textio std_logic_unsigned numeric_bit numeric_std math_complex math_real",
             "boolean bit character severity_level integer real time delay_length natural positive string "
             "bit_vector file_open_kind file_open_status line text side width std_ulogic std_ulogic_vector "
             "std_logic std_logic_vector X01 X01Z UX01 UX01Z unsigned signed", ""],
    "kix": ["? and beep big break call cd cls color cookie1 copy debug del dim display do until exit flushkb for each "
            "next function endfunction get gets global go gosub goto if else endif md or password play quit rd "
            "redim return run select case endselect set setl setm settime shell sleep small use while loop",
            "addkey addprinterconnection addprogramgroup addprogramitem asc ascan at backupeventlog box cdbl chr "
            "cint cleareventlog close comparefiletimes createobject cstr dectohex delkey delprinterconnection "
            "delprogramgroup delprogramitem deltree delvalue dir enumgroup enumipinfo enumkey enumlocalgroup "
            "enumvalue execute exist existkey expandenvironmentvars fix formatnumber freefilehandle getdiskspace "
            "getfileattr getfilesize getfiletime getfileversion getobject iif ingroup instr instrrev int isdeclared "
            "join kbhit keyexist lcase left len loadhive loadkey logevent logoff ltrim memorysize messagebox open "
            "readline readprofilestring readtype readvalue redirectoutput right rnd round rtrim savekey sendkeys "
            "sendmessage setascii setconsole setdefaultprinter setfileattr setfocus setoption setsystemstate "
            "settitle setwallpaper showprogramgroup shutdown sidtoname split srnd substr trim ubound ucase "
            "unloadhive val vartype vartypename writeline writeprofilestring writevalue",
            "@address @build @color @comment @cpu @crlf @csd @curdir @date @day @domain @dos @error @fullname "
            "@homedir @homedrive @homeshr @hostname @inwin @ipaddress0 @kix @lanroot @ldomain @ldrive @lm @logonmode "
            "@longhomedir @lserver @maxpwage @mdayno @mhz @monthno @month @msecs @pid @primarygroup @priv @productsuite "
            "@producttype @pwage @ras @result @rserver @scriptdir @scriptexe @scriptname @serror @sid @site @startdir "
            "@syslang @ticks @time @userlang @userid @wdayno @wksta @wuserid @ydayno @year"],
    "autoit": ["and byref case const continuecase continueloop default dim do else elseif endfunc endif endselect "
               "endswitch endwith enum exit exitloop false for func global if in local next not null or redim return "
               "select static step switch then to true until volatile wend while with",
               "abs acos adlibregister adlibunregister asc ascw asin assign atan autoitsetoption autoitwingettitle "
               "autoitwinsettitle beep binary binarylen binarymid binarytostring bitand bitnot bitor bitrotate "
               "bitshift bitxor blockinput break call cdtray ceiling chr chrw clipget clipput consoleread "
               "consolewrite consolewriteerror controlclick controlcommand controldisable controlenable "
               "controlfocus controlgetfocus controlgethandle controlgetpos controlgettext controlhide "
               "controlmove controlsend controlsettext controlshow cos dec dircopy dircreate dirgetsize dirmove "
               "dirremove dllcall dllclose dllopen drivegetdrive drivegetlabel envget envset eval execute exp "
               "filechangedir fileclose filecopy filecreateshortcut filedelete fileexists filefindfirstfile "
               "filefindnextfile filegetattrib filegetsize filegettime fileinstall filemove fileopen "
               "fileopendialog fileread filereadline filerecycle filesavedialog fileselectfolder filesetattrib "
               "filesettime filewrite filewriteline floor ftpsetproxy guicreate guictrlcreatebutton "
               "guictrlcreatelabel guictrlcreateinput guictrlread guictrlsetdata guidelete guigetmsg guisetstate "
               "hex hotkeyset inetget inidelete iniread iniwrite inputbox int isarray isbinary isdeclared isfloat "
               "isint isnumber isstring log mod mouseclick mousemove msgbox number objcreate objget ping "
               "processclose processexists processwait random regdelete regread regwrite round run runwait send "
               "shellexecute shutdown sin sleep soundplay splashtexton sqrt stringformat stringinstr stringleft "
               "stringlen stringlower stringmid stringreplace stringright stringsplit stringstripws "
               "stringtrimleft stringtrimright stringupper tan timerdiff timerinit tooltip traytip ubound "
               "winactivate winactive winclose winexists wingetpos wingettitle winkill winmove winsetstate winwait",
               "@appdatadir @autoitexe @autoitpid @autoitversion @comspec @crlf @cr @desktopdir @error @exitcode "
               "@extended @homedrive @hour @ipaddress1 @lf @min @mon @mday @osversion @programfilesdir "
               "@scriptdir @scriptfullpath @scriptname @sec @sw_hide @sw_show @systemdir @tab @tempdir @username "
               "@windowsdir @workingdir @year",
               "{alt} {backspace} {del} {down} {end} {enter} {esc} {f1} {home} {ins} {left} {pgdn} {pgup} {right} {space} {tab} {up}",
               "#ce #comments-end #comments-start #cs #include #include-once #notrayicon #onautoitstartregister "
               "#pragma #requireadmin", "#region #endregion #forcedef #forceref #ignorefunc",
               "", ""],
    "caml": ["and as assert asr begin class constraint do done downto else end exception external false for fun "
             "function functor if in include inherit initializer land lazy let lor lsl lsr lxor match method mod "
             "module mutable new nonrec object of open or private rec sig struct then to true try type val virtual "
             "when while with",
             "option Some None ref list array string int float bool char unit exn Printf List Array String Hashtbl",
             "", "", ""],
    "ada": ["abort abs abstract accept access aliased all and array at begin body case constant declare delay delta "
            "digits do else elsif end entry exception exit for function generic goto if in interface is limited "
            "loop mod new not null of or others out overriding package parallel pragma private procedure "
            "protected raise range record rem renames requeue return reverse select separate some subtype "
            "synchronized tagged task terminate then type until use when while with xor"],
    "verilog": ["always always_comb always_ff always_latch and assign automatic begin buf bufif0 bufif1 case casex "
                "casez cell class cmos config const constraint deassign default defparam design disable edge else "
                "end endcase endclass endconfig endfunction endgenerate endinterface endmodule endpackage "
                "endprimitive endspecify endtable endtask enum event extends for force forever fork function "
                "generate genvar highz0 highz1 if ifnone import incdir include initial inout input instance "
                "integer interface join large liblist library localparam logic macromodule medium module nand "
                "negedge nmos nor noshowcancelled not notif0 notif1 or output package parameter pmos posedge "
                "primitive pull0 pull1 pulldown pullup rcmos real realtime reg release repeat rnmos rpmos rtran "
                "rtranif0 rtranif1 scalared showcancelled signed small specify specparam strong0 strong1 struct "
                "supply0 supply1 table task time tran tranif0 tranif1 tri tri0 tri1 triand trior trireg typedef "
                "unique unsigned use uwire vectored virtual wait wand weak0 weak1 while wire wor xnor xor",
                "bit byte int longint shortint string void",
                "$display $finish $fopen $fclose $fwrite $monitor $random $readmemh $readmemb $signed $stop "
                "$strobe $time $unsigned $write $clog2", "", "", ""],
    "matlab": ["break case catch classdef continue else elseif end for function global if otherwise parfor "
               "persistent return spmd switch try while"],
    "haskell": ["as case class data default deriving do else family forall foreign hiding if import in infix "
                "infixl infixr instance let mdo module newtype of proc qualified rec then type where",
                "safe unsafe ccall capi stdcall export", ""],
    "inno": ["code components custommessages dirs files icons ini installdelete langoptions languages messages "
             "registry run setup tasks types uninstalldelete uninstallrun",
             "allowcancelduringinstall allownoicons allowrootdirectory appcomments appcontact appcopyright "
             "appid appmutex appname apppublisher apppublisherurl appsupporturl appupdatesurl appvername "
             "appversion architecturesallowed architecturesinstallin64bitmode compression createappdir "
             "defaultdirname defaultgroupname disabledirpage disableprogramgrouppage licensefile outputbasefilename "
             "outputdir privilegesrequired setupiconfile solidcompression uninstalldisplayicon wizardstyle",
             "afterinstall attribs beforeinstall check components destdir destname excludes extradiskspacerequired "
             "filename flags fontinstall groupdescription iconfilename languages name parameters permissions "
             "root source statusmsg subkey tasks type types valuedata valuename valuetype workingdir",
             "#define #else #elif #endif #expr #file #if #ifdef #ifndef #include #sub #endsub",
             "and begin break case const continue do downto else end except exit false finally for function if "
             "not of or procedure repeat then to true try type until uses var while with", ""],
    "cmake": ["add_compile_definitions add_compile_options add_custom_command add_custom_target add_definitions "
              "add_dependencies add_executable add_library add_link_options add_subdirectory add_test "
              "aux_source_directory block break cmake_language cmake_minimum_required cmake_parse_arguments "
              "cmake_path cmake_policy configure_file continue create_test_sourcelist define_property else elseif "
              "enable_language enable_testing endblock endforeach endfunction endif endmacro endwhile "
              "execute_process export file find_file find_library find_package find_path find_program "
              "fltk_wrap_ui foreach function get_cmake_property get_directory_property get_filename_component "
              "get_property get_source_file_property get_target_property get_test_property if include "
              "include_directories include_external_msproject include_guard include_regular_expression install "
              "link_directories link_libraries list load_cache macro mark_as_advanced math message option project "
              "qt_wrap_cpp remove_definitions return separate_arguments set set_directory_properties set_property "
              "set_source_files_properties set_target_properties set_tests_properties site_name source_group "
              "string target_compile_definitions target_compile_features target_compile_options "
              "target_include_directories target_link_directories target_link_libraries target_link_options "
              "target_precompile_headers target_sources try_compile try_run unset variable_watch while",
              "ABSOLUTE AFTER ALIAS ALL AND APPEND ARGS BEFORE BOOL BOTH CACHE COMMAND COMMENT COMPONENTS CONFIGURE "
              "DEFINED DEPENDS DESTINATION DIRECTORY EQUAL EXCLUDE_FROM_ALL EXISTS FALSE FATAL_ERROR FILES "
              "FILEPATH FORCE GLOB GLOB_RECURSE GREATER IMPORTED INTERFACE IS_ABSOLUTE IS_DIRECTORY LESS MATCHES "
              "MODULE NAME NOT OFF ON OPTIONAL OR OUTPUT PATH PATHS PRIVATE PROPERTIES PUBLIC REQUIRED SEND_ERROR "
              "SHARED STATIC STATUS STREQUAL STRING STRLESS TARGET TARGETS TRUE VERSION_EQUAL VERSION_GREATER "
              "VERSION_LESS WARNING WORKING_DIRECTORY", ""],
    "yaml": ["true false yes no on off null ~"],
    "cobol": ["accept access add address advancing after all alphabet alphabetic alphanumeric also alter alternate "
              "and any are area areas ascending assign at author before binary blank block bottom by call cancel "
              "cd cf ch character characters class clock-units close cobol code code-set collating column comma "
              "common communication comp computational compute configuration content continue control converting "
              "copy corr corresponding count currency data date date-compiled date-written day de debugging "
              "declaratives delete delimited delimiter depending descending destination detail display divide "
              "division down duplicates dynamic egi else emi enable end end-add end-call end-compute end-delete "
              "end-divide end-evaluate end-if end-multiply end-of-page end-perform end-read end-receive "
              "end-return end-rewrite end-search end-start end-string end-subtract end-unstring end-write "
              "environment eop equal error esi evaluate every exception exit extend external false fd file "
              "file-control filler final first footing for from function generate giving global go goback "
              "greater group heading high-value high-values i-o i-o-control identification if in index indexed "
              "initial initialize initiate input input-output inspect installation into invalid is just "
              "justified key label last leading left length less limit limits linage line lines linkage lock "
              "low-value low-values memory merge message mode move multiple multiply native negative next no not "
              "number numeric object-computer occurs of off omitted on open optional or order organization other "
              "output overflow packed-decimal padding page perform pic picture plus pointer position positive "
              "procedure proceed program program-id purge queue quote quotes random rd read receive record "
              "records redefines reel reference relative release remainder removal renames replace replacing "
              "report reports rerun reserve return rewind rewrite right rounded run same sd search section "
              "security segment select send sentence separate sequence sequential set sign size sort source "
              "source-computer space spaces special-names standard start status stop string sub-queue-1 "
              "subtract sum suppress symbolic sync synchronized table tally tallying terminal terminate test "
              "text than then through thru time times to top trailing true type unit unstring until up upon "
              "usage use using value values varying when with words working-storage write zero zeroes zeros",
              "", ""],
    "gui4cli": ["$ $$ $$$ $$$$ $$$$$ $$$$$$ $$$$$$$",
                "xonclose xondoubleclick xonfail xonkey xonload xonlmb xonrelease xonreturn xontimer xbutton "
                "xcheckbox xcombo xedit xlistview xmenu xradio xtextin xtextbox xpic xicon",
                "attr attrs border box font guiopen guiclose help key layer size style title",
                "and break case else elseif endif endswitch for gosub goto if ifexists next or repeat return "
                "stop switch until while",
                "call cd copy delete echo exec flash input makedir move rename run say set setvar strrep "
                "unset update wait"],
    "d": ["abstract alias align asm assert auto body break case cast catch class const continue debug default "
          "delegate delete deprecated do else enum export extern false final finally for foreach foreach_reverse "
          "function goto if immutable import in inout interface invariant is lazy macro mixin module new nothrow "
          "null out override package pragma private protected public pure ref return scope shared static struct "
          "super switch synchronized template this throw true try typeid typeof union unittest version while "
          "with __FILE__ __LINE__ __gshared __traits __vector __parameters",
          "bool byte cdouble cent cfloat char creal dchar double float idouble ifloat int ireal long real short "
          "ubyte ucent uint ulong ushort void wchar string wstring dstring size_t ptrdiff_t",
          DOC_KW, "", "", "", ""],
    "powershell": ["begin break catch class continue data define do dynamicparam else elseif end enum exit filter "
                   "finally for foreach from function hidden if in inlinescript parallel param process return "
                   "sequence static switch throw trap try until using var while workflow",
                   "add-content add-member add-type clear-content clear-host compare-object convertfrom-json "
                   "convertto-json copy-item export-csv foreach-object format-list format-table get-childitem "
                   "get-command get-content get-date get-help get-item get-location get-member get-process "
                   "get-service import-csv import-module invoke-command invoke-expression invoke-restmethod "
                   "invoke-webrequest join-path measure-object move-item new-item new-object out-file out-null "
                   "read-host remove-item rename-item resolve-path select-object select-string set-content "
                   "set-item set-location set-variable sort-object split-path start-process start-sleep "
                   "stop-process test-path where-object write-error write-host write-output write-verbose write-warning",
                   "% ? ac cat cd chdir clc clear cls copy cp cpi del diff dir echo erase fl foreach ft gc gci gcm "
                   "gi gl gm gp gps group gsv gv h history icm iex ii ipmo irm iwr kill ls man md measure mi mount "
                   "move mp mv ni nv ogv popd ps pushd pwd r rd ren ri rm rmdir rni rp rv sal saps sc select set "
                   "sl sleep sort sp spps start sv tee type where write",
                   "clear-host disable-psbreakpoint enable-psbreakpoint get-verb help mkdir more prompt tabexpansion2",
                   "", "component description example externalhelp forwardhelpcategory forwardhelptargetname "
                   "functionality inputs link notes outputs parameter remotehelprunspace role synopsis"],
    "r": ["break else FALSE for function if in Inf NA NA_character_ NA_complex_ NA_integer_ NA_real_ NaN next NULL "
          "repeat TRUE while",
          "abs all any apply array as.character as.data.frame as.factor as.integer as.list as.matrix as.numeric "
          "attr c cat cbind ceiling character class colnames cumsum data.frame diag dim do.call exp factor floor "
          "format grepl gsub head identical ifelse integer is.na is.null lapply length levels library list log "
          "ls matrix max mean median merge min names nchar ncol nrow numeric order paste paste0 print quantile "
          "range rbind read.csv rep require return rev rnorm round rownames sapply sd seq seq_along seq_len "
          "setdiff sort sprintf sqrt stop strsplit sub subset substr sum summary switch t table tail tolower "
          "toupper trimws unique unlist vapply vector which write.csv",
          "ggplot aes geom_point geom_line mutate filter select arrange summarise group_by", "", ""],
    "coffeescript": ["and break by catch class continue debugger delete do else extends false finally for if in "
                     "instanceof is isnt loop new no not null of off on or return super switch then this throw "
                     "true try typeof undefined unless until when while yes yield await import export default",
                     "", "", "Array Boolean Date Error Function JSON Math Number Object Promise RegExp String console"],
    "json": ["false null true", "@context @id @type @value @language @list @set @reverse @index @base @vocab @graph"],
    "json5": ["false null true Infinity NaN", ""],
    "fortran77": ["assign backspace block call character close common complex continue data dimension do double "
                  "else elseif end endfile endif entry equivalence external format function goto if implicit "
                  "inquire integer intrinsic logical open parameter pause precision print program read real return "
                  "rewind save stop subroutine then write",
                  "abs acos aint alog alog10 amax0 amax1 amin0 amin1 amod anint asin atan atan2 cabs ccos char clog "
                  "cmplx conjg cos cosh csin csqrt dabs dacos dasin datan datan2 dble dcos dcosh ddim dexp dim dint "
                  "dlog dlog10 dmax1 dmin1 dmod dnint dprod dsign dsin dsinh dsqrt dtan dtanh exp float iabs ichar "
                  "idim idint idnint ifix index int isign len lge lgt lle llt log log10 max max0 max1 min min0 min1 "
                  "mod nint real sign sin sinh sngl sqrt tan tanh", ""],
    "baanc": ["alike all and array as asc at avg based between boolean both break bset buffer by call case cast "
              "chart clear clearunref common const continue count cross current_date current_timestamp date "
              "date.num date.to.num debug default delete deleteempty deleteerror desc dim distinct dll do double "
              "domain else empty end endcase enddelete enddllusage endfor endfunctionusage endif endselect "
              "endwhile eq escape exists extern false fatal fetching field first fixed for from function ge goto gt "
              "having hint hints if in include index inner insert int inrange into is join label last le leading "
              "left like long lt max mb menu message min multibyte ne no nodebug not notransactions nowarnings "
              "null on or order ordered outer path pi prepared print prompt question raw real ref reference "
              "refers repeat retry return right row rows select selectbind selectdo selectempty selecterror "
              "selecteos session set setunref size skip static step sticky stop strict_boolean string subhint "
              "sum table text_content then timestamp to trailing trim true union unref until update used using "
              "void wait warnings when where while with within",
              "abort abort.io alloc.mem ask.enum bms.send boolean.to.enum chdir chr$ cmp.mem date.num "
              "db.insert db.update db.delete db.first db.next db.eq display dllcall exit form.text$ lval mess "
              "message rpos sprintf$ str$ string.set$ strip$ to.upper$ to.lower$ tt.align.according.domain val",
              "", "after.choice after.delete after.display after.field after.form after.input after.program "
              "after.read after.rewrite after.skip.delete after.skip.rewrite after.skip.write after.update "
              "after.write before.checks before.choice before.delete before.display before.field before.form "
              "before.input before.print before.program before.read before.rewrite before.write choice. "
              "declaration: field. form. functions: group. main.table.io: on.choice on.entry on.exit on.input",
              "check.input domain.error init.field init.form init.group ref.display ref.input selection.filter "
              "when.field.changes", "e prog.name$ actual.occ filled.occ", "", "", ""],
    "srec": [], "ihex": [], "tehex": [],
    "asn1": ["ABSENT ALL APPLICATION AUTOMATIC BEGIN BY CHOICE COMPONENT COMPONENTS CONSTRAINED DEFAULT DEFINED "
             "DEFINITIONS END EXCEPT EXPLICIT EXPORTS EXTENSIBILITY FROM IDENTIFIER IMPLICIT IMPLIED IMPORTS "
             "INCLUDES MAX MIN OF OPTIONAL PRESENT PRIVATE SIZE SYNTAX TAGS UNIQUE UNIVERSAL WITH",
             "ACCESS AGENT AUGMENTS BEHAVIOUR CONTACT-INFO DESCRIPTION DISPLAY-HINT INDEX LAST-UPDATED "
             "MAX-ACCESS MIN-ACCESS ORGANIZATION REFERENCE REVISION STATUS UNITS",
             "MODULE-IDENTITY NOTIFICATION-TYPE OBJECT-GROUP OBJECT-IDENTITY OBJECT-TYPE TEXTUAL-CONVENTION "
             "MODULE-COMPLIANCE NOTIFICATION-GROUP TRAP-TYPE",
             "BIT BOOLEAN Counter32 Counter64 Gauge32 INTEGER Integer32 IpAddress NULL OBJECT OCTET REAL SEQUENCE "
             "SET STRING TimeTicks Unsigned32"],
    "avs": ["true false return global function last try catch",
            "addborders alignedsplice amplify assumefps avisource blur colorbars convertfps converttorgb "
            "converttoyuy2 converttoyv12 crop directshowsource dissolve fadein fadeout flipvertical info "
            "levels lanczosresize bilinearresize bicubicresize reverse selectevery sharpen spline36resize "
            "subtitle trim tweak version", "", "abs ceil chr floor frac int max min rand round sqrt string value",
            "width height framecount framerate audiorate audiochannels isrgb isyuv", ""],
    "blitzbasic": ["abs and case const data default delete dim each else elseif end endif exit false field first "
                   "float for forever function global gosub goto if include insert int last local mod new next not "
                   "null or read repeat restore return select sgn shl shr step str then to true type until wend "
                   "while xor", "", "", ""],
    "purebasic": ["and break case continue data datasection declare declarecdll declaredll declaremodule default "
                  "define dim else elseif end enddatasection enddeclaremodule endenumeration endif endimport "
                  "endinterface endmacro endmodule endprocedure endselect endstructure endwith enumeration "
                  "extends fakereturn for foreach forever global gosub goto if import importc includebinary "
                  "includefile includepath interface macro module newlist next not or procedure procedurec "
                  "procedurecdll proceduredll procedurereturn protected prototype read redim repeat restore "
                  "return runtime select shared static step structure swap threaded to until wend while with xor",
                  "compilercase compilerdefault compilerelse compilerendif compilerendselect compilererror "
                  "compilerif compilerselect", "", ""],
    "freebasic": ["abs and as byref byval case cast const continue declare dim do else elseif end endif enum exit "
                  "extern false for function goto if integer is let long loop mod namespace next not or private "
                  "procptr property public redim return scope select shared single static step string sub then "
                  "to true type union until using var wend while with xor",
                  "#define #else #endif #if #ifdef #ifndef #include #lang #macro #endmacro #pragma #undef",
                  "", ""],
    "csound": ["a abs active adsr alpass areson aresonk atone balance butbp butbr buthp butlp buzz chn_k chnget "
               "chnset comb cpspch delay delayr delayw deltap diskin2 downsamp envlpx expon expseg fof foscil "
               "gbuzz in init instr endin kgoto line linen linseg loscil lpf18 moogladder noise oscil oscili "
               "out outs pan2 pluck poscil print printk rand randh randi reverb rms samphold soundin table "
               "tablei tone upsamp vco2 xin xout",
               "sr kr ksmps nchnls nchnls_i 0dbfs A4", ""],
    "erlang": ["after and andalso band begin bnot bor bsl bsr bxor case catch cond div end fun if let maybe not of "
               "or orelse receive rem try when xor",
               "abs apply atom_to_list binary_to_list element erlang exit float hd integer_to_list is_atom "
               "is_binary is_function is_integer is_list is_pid is_tuple length list_to_atom list_to_binary "
               "list_to_integer make_ref node now self setelement size spawn spawn_link throw tl tuple_to_list",
               "define else endif ifdef ifndef include include_lib undef",
               "behaviour behavior export export_type import module record spec type callback",
               "author copyright deprecated doc end equiv headerfile hidden private see since spec throws todo type version",
               "date docRoot link module package section time type version"],
    "escript": ["basic begin break case const continue declare default do dowhile else elseif endcase endenum "
                "endforeach endfunction endif endprogram endwhile enum exit for foreach function goto if in include "
                "local program repeat return to until use var while",
                "abs cint cstr len lower upper print", ""],
    "forth": ["?do ?dup again begin case do else endcase endof exit if leave loop of repeat then until while",
              "! # #> #s ' ( * */ */mod + +! +loop , - . .\" / /mod 0< 0= 1+ 1- 2! 2* 2/ 2@ 2drop 2dup 2over "
              "2swap : ; < <# = > >body >in >number >r @ abort abs accept allot and base bl c! c, c@ cell+ cells "
              "char char+ chars count cr decimal depth drop dup emit evaluate execute fill find fm/mod here hold "
              "i immediate invert j key literal lshift max min mod move negate or over postpone quit r> r@ "
              "recurse rot rshift s>d sign sm/rem source space spaces state swap type u. u< um* um/mod unloop "
              "word xor", ": :noname constant create value variable", "' postpone [char] char [']",
              "", ".\" s\" c\" abort\""],
    "latex": [],
    "mmixal": ["2ADDU 4ADDU 8ADDU 16ADDU ADD ADDU AND ANDN BDIF BEV BN BNN BNP BNZ BOD BP BSPEC BYTE BZ CMP CMPU CSEV "
               "CSN CSNN CSNP CSNZ CSOD CSP CSWAP CSZ DIV DIVU ESPEC EXPR FADD FCMP FDIV FEQL FINT FIX FIXU FLOT "
               "FMUL FREM FSQRT FSUB FUN GET GETA GO GREG INCH INCL IS JMP LDA LDB LDH LDO LDSF LDT LDUNC LDW "
               "LOC MOR MUL MULU MUX MXOR NAND NEG NEGU NOR NXOR ODIF OR ORH ORL ORN PBEV PBN PBNN PBNP PBNZ PBOD "
               "PBP PBZ POP PREFIX PUSHGO PUSHJ PUT RESUME SAVE SET SETH SETL SL SLU SR SRU STB STCO STHT STO STSF "
               "STT STUNC STW SUB SUBU SWYM SYNC SYNCD TDIF TETRA TRAP TRIP UNSAVE WDIF WYDE XOR ZSEV ZSN ZSNN "
               "ZSNP ZSNZ ZSOD ZSP ZSZ",
               "rA rB rC rD rE rF rG rH rI rJ rK rL rM rN rO rP rQ rR rS rT rU rV rW rX rY rZ rBB rTT rWW rXX rYY rZZ",
               "@ Text_Segment Data_Segment Pool_Segment Stack_Segment StdErr StdIn StdOut Fopen Fclose Fread "
               "Fwrite Fgets Fputs Fgetws Fputws Ftell Fseek TextRead TextWrite BinaryRead BinaryWrite "
               "BinaryReadWrite Halt"],
    "nim": ["addr and as asm bind block break case cast concept const continue converter defer discard distinct div "
            "do elif else end enum except export finally for from func if import in include interface is isnot "
            "iterator let macro method mixin mod nil not notin object of or out proc ptr raise ref return shl shr "
            "static template try tuple type using var when while xor yield"],
    "nncrontab": ["AGAIN ALLOT AND BEGIN CASE DO DROP DUP ELSE ENDCASE ENDOF EXECUTE EXIT IF LEAVE LOOP OF OR OVER "
                  "REPEAT ROT SWAP THEN UNTIL VARIABLE WHILE",
                  "#( )# Action: AsLoggedUser BEEP Days: FILE-CHANGE: Hours: Minutes: Months: NoActive "
                  "NoDel NoLog NoRunAs OnceADay OnceAMonth OnceAWeek OnceAnHour QUERY RunOnce START-APP "
                  "Time: WeekDays: Years:",
                  "HIDE MAXIMIZE MINIMIZE NORMAL ShowMaximized ShowMinimized ShowNoActivate"],
    "oscript": ["break breakif by case continue continueif default do downto else elseif end for function goto if "
                "in nodebug repeat return super switch then to until while xor and or not eq ne lt gt le ge",
                "false true undefined", "and or not eq ne lt gt le ge",
                "Assoc Boolean Bytes Date Dynamic Integer List Long Object Point Real Record RecArray Script "
                "String Void", "echo", "$Kernel"],
    "rebol": ["about abs absolute add alert alias all alter and any append arccosine arcsine arctangent array ask "
              "at back bind break caret-to-offset catch change char checksum clear close complement compose "
              "compress copy cosine debase decompress dehex detab difference dirize do does either else empty? "
              "enbase entab exclude exit exp false find first foreach forever form format forskip func function "
              "get halt head if in insert intersect join last length? load log-10 loop lowercase make max min mod "
              "negate next none not now or parse pick poke prin print probe protect query quit random read reduce "
              "rejoin remove repeat replace return reverse round save select set sine skip sort source split-path "
              "square-root switch tail tangent throw to trim true try union unique until uppercase use wait "
              "while write xor"],
    "registry": [],
    "rust": ["as async await break const continue crate dyn else enum extern false fn for if impl in let loop "
             "match mod move mut pub ref return self Self static struct super trait true type union unsafe use "
             "where while abstract become box do final macro override priv try typeof unsized virtual yield",
             "bool char f32 f64 i8 i16 i32 i64 i128 isize str u8 u16 u32 u64 u128 usize",
             "Box String Vec Option Result Some None Ok Err Rc Arc Cell RefCell HashMap HashSet BTreeMap "
             "println print eprintln format vec panic assert assert_eq assert_ne debug_assert unreachable todo "
             "unimplemented write writeln", "", "", "", ""],
    "spice": ["ac alias alter alterparam append askvalues assertvalue autoscale break compose copy copytodoc dc "
              "delete destroy destroyvec diff display disto dowhile echo else end errorstop fftinit filter foreach "
              "fourier freqtotime function functionundef goto homecursors if isdisplayed label let linearize "
              "listing load loadaccumulator makelabel movelabel makesmithplot op option options pause plot print "
              "probe quit repeat reset resume rms run save sens set setfield setlabel setsize shell show spec "
              "stop strcmp tf tran unalias unlet unset while",
              "abs askvalue atan average ceil cos db differentiate exp fft floor im integrate length log mag "
              "max mean min norm ph pos re real sin sqrt tan", "param model subckt ends include lib"],
    "txt2tags": [],
    "visualprolog": ["class clauses constants constructors delegate domains end facts goal guard implement "
                     "inherits interface monitor namespace open predicates properties resolve supports",
                     "and anyflow as bound catch determ digits div do else elseif erroneous externally failure "
                     "finally from if in language mod multi nondeterm or procedure quot rem single then to try",
                     "bininclude else elseif endif error export externally from grammargenerate grammarinclude "
                     "if include message options orrequires requires stringinclude then",
                     "short detail end exception withdomain"],
    "mssql": ["add all alter and any as asc authorization backup begin between break browse bulk by cascade case "
              "check checkpoint close clustered coalesce collate column commit compute constraint contains "
              "containstable continue convert create cross current current_date current_time current_timestamp "
              "current_user cursor database dbcc deallocate declare default delete deny desc disk distinct "
              "distributed double drop dump else end errlvl escape except exec execute exists exit external "
              "fetch file fillfactor for foreign freetext freetexttable from full function goto grant group "
              "having holdlock identity identity_insert identitycol if in index inner insert intersect into is "
              "join key kill left like lineno load merge national nocheck nonclustered not null nullif of off "
              "offsets on open opendatasource openquery openrowset openxml option or order outer over percent "
              "pivot plan precision primary print proc procedure public raiserror read readtext reconfigure "
              "references replication restore restrict return revert revoke right rollback rowcount rowguidcol "
              "rule save schema securityaudit select semantickeyphrasetable session_user set setuser shutdown "
              "some statistics system_user table tablesample textsize then to top tran transaction trigger "
              "truncate try_convert tsequal union unique unpivot update updatetext use user values varying view "
              "waitfor when where while with writetext",
              "bigint binary bit char cursor date datetime datetime2 datetimeoffset decimal float geography "
              "geometry hierarchyid image int money nchar ntext numeric nvarchar real smalldatetime smallint "
              "smallmoney sql_variant table text time timestamp tinyint uniqueidentifier varbinary varchar xml",
              "sysobjects syscolumns sysindexes sysusers sysdatabases sys.objects sys.tables sys.columns",
              "@@error @@identity @@rowcount @@trancount @@version @@servername @@spid @@fetch_status",
              "abs avg cast ceiling charindex count datalength dateadd datediff datename datepart day floor "
              "getdate getutcdate isnull isnumeric left len lower ltrim max min month newid patindex replace "
              "right round rtrim stuff substring sum upper year row_number rank dense_rank",
              "sp_addlogin sp_adduser sp_columns sp_configure sp_databases sp_help sp_helpdb sp_helpindex "
              "sp_helptext sp_lock sp_rename sp_tables sp_who sp_executesql",
              "and or not like in between exists"],
    "gdscript": ["and as assert await break breakpoint class class_name const continue elif else enum export extends "
                 "for func if in is match not null or pass preload return self setget signal static super tool "
                 "var void while yield true false PI TAU INF NAN",
                 "bool int float String Vector2 Vector2i Vector3 Vector3i Color Rect2 Transform2D Transform3D "
                 "Basis Quaternion Array Dictionary PackedByteArray PackedStringArray Node Node2D Node3D Object "
                 "Resource print push_error push_warning range len str typeof load"],
    "hollywood": ["and block break case const continue default dim dimstr do else elseif end endblock endfunction "
                  "endif endswitch fallthrough false for foreach forever function global gosub goto if in local "
                  "next nil not or repeat return step switch then to true until wend while xor",
                  "CreateBrush DisplayBrush DebugPrint NPrint Print Wait WaitLeftMouse TextOut SetColor SetFont "
                  "OpenFile CloseFile ReadLine WriteLine StrLen MidStr LeftStr RightStr UpperStr LowerStr Val "
                  "StrStr ListItems InsertItem RemoveItem Sort Abs Max Min Rnd Sqrt", "", ""],
    "raku": ["BEGIN CATCH CHECK CONTROL END ENTER FIRST INIT KEEP LAST LEAVE NEXT POST PRE QUIT UNDO and andthen "
             "but class constant default die does else elsif emit enum fail for gather given grammar has if is "
             "last let loop method module multi my next nextsame nextwith no not or orelse our proto redo "
             "regex require return role rule samewith sub submethod supply take temp token unit unless until "
             "use when whenever where while with without xor",
             "abs chars chomp chop elems join keys lc map note print push put say sort split sprintf uc values",
             "Bool Int Num Rat Str Complex", "Array Hash List Map Pair Range Seq Set Bag Mix", "IO Proc Supply Channel",
             "Exception X::AdHoc Failure", "exists delete kv p k v"],
    "toml": ["false inf nan true"],
    "sas": ["by class data do else end format freq if in input keep label length means merge output print proc "
            "quit run set sort sql tables then title var where retain drop rename array infile datalines",
            "%do %else %end %global %if %include %let %local %macro %mend %put %then %to %while %until",
            "char num"],
    "errorlist": [], "escseq": [],
    "fcST": ["ACTION AND ARRAY AT BY CASE CONFIGURATION CONSTANT DO ELSE ELSIF END_ACTION END_CASE END_CONFIGURATION "
             "END_FOR END_FUNCTION END_FUNCTION_BLOCK END_IF END_PROGRAM END_REPEAT END_RESOURCE END_STEP "
             "END_STRUCT END_TRANSITION END_TYPE END_VAR END_WHILE EXIT FOR FROM FUNCTION FUNCTION_BLOCK IF "
             "INITIAL_STEP MOD NOT OF OR PROGRAM READ_ONLY READ_WRITE REPEAT RESOURCE RETAIN RETURN STEP STRUCT "
             "THEN TO TRANSITION TYPE UNTIL VAR VAR_ACCESS VAR_CONFIG VAR_EXTERNAL VAR_GLOBAL VAR_IN_OUT "
             "VAR_INPUT VAR_OUTPUT VAR_TEMP WHILE WITH XOR TRUE FALSE",
             "BOOL BYTE DATE DATE_AND_TIME DINT DWORD INT LINT LREAL LWORD REAL SINT STRING TIME TIME_OF_DAY UDINT "
             "UINT ULINT USINT WORD WSTRING",
             "ABS ACOS ADD ASIN ATAN CONCAT COS DELETE DIV EQ EXP EXPT FIND GE GT INSERT LE LEFT LEN LIMIT LN LOG "
             "LT MAX MID MIN MOVE MUL MUX NE REPLACE RIGHT ROL ROR SEL SHL SHR SIN SQRT SUB TAN TRUNC",
             "CTD CTU CTUD F_TRIG R_TRIG RS SR TOF TON TP", "", ""],
}

# Completion words: word -> list of signatures.
API = {
    "python": {w: [] for w in PY_BUILTINS.split()},
    "c": {"printf": ["int printf(const char *format, ...)"], "fprintf": ["int fprintf(FILE *stream, const char *format, ...)"],
          "malloc": ["void *malloc(size_t size)"], "free": ["void free(void *ptr)"], "calloc": ["void *calloc(size_t n, size_t size)"],
          "realloc": ["void *realloc(void *ptr, size_t size)"], "memcpy": ["void *memcpy(void *dest, const void *src, size_t n)"],
          "memset": ["void *memset(void *s, int c, size_t n)"], "strlen": ["size_t strlen(const char *s)"],
          "strcmp": ["int strcmp(const char *a, const char *b)"], "strcpy": ["char *strcpy(char *dest, const char *src)"],
          "fopen": ["FILE *fopen(const char *path, const char *mode)"], "fclose": ["int fclose(FILE *stream)"],
          "fgets": ["char *fgets(char *s, int size, FILE *stream)"], "exit": ["void exit(int status)"]},
    "php": {"array_key_exists": ["bool array_key_exists(mixed key, array array)"], "array_map": ["array array_map(?callable callback, array array, array ...arrays)"],
            "count": ["int count(Countable|array value, int mode = COUNT_NORMAL)"], "explode": ["array explode(string separator, string string, int limit = PHP_INT_MAX)"],
            "implode": ["string implode(string separator, array array)"], "in_array": ["bool in_array(mixed needle, array haystack, bool strict = false)"],
            "isset": [], "json_encode": ["string|false json_encode(mixed value, int flags = 0, int depth = 512)"],
            "json_decode": ["mixed json_decode(string json, ?bool associative = null)"], "strlen": ["int strlen(string string)"],
            "str_replace": ["mixed str_replace(mixed search, mixed replace, mixed subject)"], "substr": ["string substr(string string, int offset, ?int length = null)"],
            "sprintf": ["string sprintf(string format, mixed ...values)"], "abs": ["number abs(mixed number)"]},
    "javascript.js": {w: [] for w in JS_TYPES.split()},
    "lua": {w: [] for w in ("assert collectgarbage dofile error getmetatable ipairs load loadfile next pairs pcall print "
                            "rawequal rawget rawlen rawset require select setmetatable tonumber tostring type xpcall").split()},
    "java": {w: [] for w in JAVA_TYPES.split()},
    "cs": {w: [] for w in CS_TYPES.split()},
    "cmake": {w: [] for w in KEYWORDS["cmake"][0].split()},
    "rust": {w: [] for w in KEYWORDS["rust"][2].split()},
    "go": {w: [] for w in "append cap clear close complex copy delete imag len make max min new panic print println real recover".split()},
}
