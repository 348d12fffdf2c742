#!/usr/bin/env python3
"""Writes the shipped function-list rules, data/function_list/<key>.xml.

The XML files are what the program reads; this script keeps their expressions
in one readable place and escapes them for XML.
"""
import os
from xml.sax.saxutils import quoteattr
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'function_list')
os.makedirs(OUT, exist_ok=True)

def fn(main, names=(), classes=(), tag='nameExpr'):
    return dict(main=main, names=list(names), classes=list(classes), tag=tag)

def cls(main, classnames, members, open_=None, close=None):
    return dict(main=main, classnames=list(classnames), members=members, open=open_, close=close)

C_COMMENT = r"(?s:/\*.*?\*/)|(?m-s://.*?$)"
HASH_COMMENT = r"(?m-s:#.*?$)"
KW_C = r"(?!(?:if|else|for|while|switch|do|return|sizeof|case|catch|defined)\b)"

R = {}
R['c'] = ('c_function', C_COMMENT, fn(
    r"(?m)^[\t ]*(?:(?:static|inline|extern|const|volatile|unsigned|signed|struct|enum|union|register|_Noreturn)[\t ]+)*[A-Za-z_](?:[\w\t *&,]|\r?\n(?![\t ]*#))*?\b" + KW_C + r"[A-Za-z_]\w*[\t ]*\([^(){};]*\)[\s]*\{",
    [r"\b[A-Za-z_]\w*[\t ]*\(", r"[A-Za-z_]\w*"]), None)
R['cpp'] = ('cplusplus_syntax', C_COMMENT, fn(
    r"(?m)^[\t ]*(?:template[\t ]*<[^>{};]*>[\s]*)?(?:(?:static|inline|extern|virtual|explicit|constexpr|consteval|friend|const|unsigned|signed)[\t ]+)*(?:[\w:<>,*&\t ]+?[\t *&]+)?(?:[A-Za-z_]\w*(?:<[^<>(){};]*>)?[\t ]*::[\t ]*)*~?" + KW_C + r"[A-Za-z_]\w*[\t ]*\([^(){};]*\)[\s]*(?:const[\s]*)?(?:noexcept[\s]*)?(?:override[\s]*)?(?:final[\s]*)?(?:->[^{;]*)?(?::[^{;]*)?\{",
    [r"~?[A-Za-z_]\w*[\t ]*\((?![^(]*::)", r"~?[A-Za-z_]\w*"],
    [r"[A-Za-z_]\w*(?=(?:<[^<>]*>)?[\t ]*::[\t ]*~?[A-Za-z_]\w*[\t ]*\()"]),
    cls(r"(?m)^[\t ]*(?:template[\t ]*<[^>{};]*>[\s]*)?(?:class|struct)[\t ]+(?:alignas\([^)]*\)[\t ]+)?[A-Za-z_]\w*(?:[\t ]+final)?(?:[\s]*:[^{;]*)?[\s]*\{",
        [r"(?:class|struct)[\t ]+(?:alignas\([^)]*\)[\t ]+)?[A-Za-z_]\w*", r"[A-Za-z_]\w*$"],
        fn(r"(?m)^[\t ]*(?:(?:static|inline|virtual|explicit|constexpr|friend|const)[\t ]+)*(?:[\w:<>,*&\t ]+?[\t *&]+)?~?" + KW_C + r"[A-Za-z_]\w*[\t ]*\([^(){};]*\)[\s]*(?:const[\s]*)?(?:noexcept[\s]*)?(?:override[\s]*)?(?:final[\s]*)?(?:->[^{;]*)?(?::[^{;]*)?\{",
           [r"~?[A-Za-z_]\w*[\t ]*\(", r"~?[A-Za-z_]\w*"], tag='funcNameExpr'), r"\{", r"\}"))
CS_MOD = r"(?:(?:public|protected|private|internal|static|virtual|override|abstract|sealed|async|extern|unsafe|new|partial|readonly)[\t ]+)*"
CS_MEMBER_MAIN = r"(?m)^[\t ]*" + CS_MOD + r"(?:[\w.<>\[\]?]+(?:[\t ]*,[\t ]*[\w.<>\[\]?]+)*[\t ]+)?(?!(?:if|while|for|foreach|switch|catch|using|lock|return|new|else|throw|fixed)\b)[A-Za-z_]\w*[\t ]*(?:<[^<>()]*>)?[\t ]*\([^(){};]*\)[\s]*(?:where[^{;]*)?(?::[\t ]*(?:base|this)[\t ]*\([^()]*\)[\s]*)?(?:\{|=>)"
R['cs'] = ('csharp_class', C_COMMENT, fn(CS_MEMBER_MAIN, [r"[A-Za-z_]\w*[\t ]*(?:<[^<>()]*>)?[\t ]*\(", r"[A-Za-z_]\w*"]),
    cls(r"(?m)^[\t ]*(?:\[[^\]]*\][\s]*)*(?:(?:public|protected|private|internal|static|abstract|sealed|partial|readonly|unsafe|file|ref)[\t ]+)*(?:class|struct|interface|record(?:[\t ]+(?:class|struct))?)[\t ]+[A-Za-z_]\w*[^{;]*\{",
        [r"(?:class|struct|interface|record)[\t ]+(?:(?:class|struct)[\t ]+)?[A-Za-z_]\w*", r"[A-Za-z_]\w*$"],
        fn(r"(?m)^[\t ]*" + CS_MOD + r"(?:[\w.<>\[\]?]+(?:[\t ]*,[\t ]*[\w.<>\[\]?]+)*[\t ]+)?(?!(?:if|while|for|foreach|switch|catch|using|lock|return|new|else|throw|fixed)\b)[A-Za-z_]\w*[\t ]*(?:<[^<>()]*>)?[\t ]*\([^(){};]*\)[\s]*(?:where[^{;]*)?(?::[\t ]*(?:base|this)[\t ]*\([^()]*\)[\s]*)?(?:\{|=>)",
           [r"[A-Za-z_]\w*[\t ]*(?:<[^<>()]*>)?[\t ]*\(", r"[A-Za-z_]\w*"], tag='funcNameExpr'), r"\{", r"\}"))
JAVA_MOD = r"(?:(?:public|protected|private|static|final|abstract|synchronized|native|default|strictfp|transient)[\t ]+)*"
JAVA_MEMBER_MAIN = r"(?m)^[\t ]*(?:@\w+(?:\([^)]*\))?[\s]*)*" + JAVA_MOD + r"(?:<[^<>]*>[\t ]*)?(?:[\w.<>\[\]?]+(?:[\t ]*,[\t ]*[\w.<>\[\]?]+)*[\t ]+)?(?!(?:if|while|for|switch|catch|return|new|else|throw|synchronized|try)\b)[A-Za-z_]\w*[\t ]*\([^(){};]*\)[\s]*(?:throws[\t ]+[\w.,\s]+)?\{"
R['java'] = ('java_syntax', C_COMMENT, fn(JAVA_MEMBER_MAIN, [r"[A-Za-z_]\w*[\t ]*\(", r"[A-Za-z_]\w*"]),
    cls(r"(?m)^[\t ]*(?:@\w+(?:\([^)]*\))?[\s]*)*(?:(?:public|protected|private|abstract|static|final|sealed|non-sealed|strictfp)[\t ]+)*(?:class|interface|enum|record|@interface)[\t ]+[A-Za-z_]\w*[^{;]*\{",
        [r"(?:class|interface|enum|record)[\t ]+[A-Za-z_]\w*", r"[A-Za-z_]\w*$"],
        fn(r"(?m)^[\t ]*(?:@\w+(?:\([^)]*\))?[\s]*)*" + JAVA_MOD + r"(?:<[^<>]*>[\t ]*)?(?:[\w.<>\[\]?]+(?:[\t ]*,[\t ]*[\w.<>\[\]?]+)*[\t ]+)?(?!(?:if|while|for|switch|catch|return|new|else|throw|synchronized|try)\b)[A-Za-z_]\w*[\t ]*\([^(){};]*\)[\s]*(?:throws[\t ]+[\w.,\s]+)?\{",
           [r"[A-Za-z_]\w*[\t ]*\(", r"[A-Za-z_]\w*"], tag='funcNameExpr'), r"\{", r"\}"))
JS_FN = (r"(?m)^[\t ]*(?:(?:export[\t ]+(?:default[\t ]+)?)?(?:async[\t ]+)?function[\t ]*\*?[\t ]*[A-Za-z_$][\w$]*[\t ]*\("
         r"|(?:export[\t ]+)?(?:const|let|var)[\t ]+[A-Za-z_$][\w$]*[\t ]*=[\t ]*(?:async[\t ]+)?(?:function\b|\([^()]*\)[\t ]*=>|[A-Za-z_$][\w$]*[\t ]*=>)"
         r"|[A-Za-z_$][\w$.]*[\t ]*[:=][\t ]*(?:async[\t ]+)?function\b)")
JS_NAMES = [r"(?:function[\t ]*\*?[\t ]*[A-Za-z_$][\w$]*|[A-Za-z_$][\w$]*(?=[\t ]*[:=]))", r"[A-Za-z_$][\w$]*$"]
JS_MEMBER = fn(r"(?m)^[\t ]*(?:(?:static|async|get|set|public|private|protected|readonly|override|abstract)[\t ]+)*\*?[\t ]*#?(?!(?:if|for|while|switch|catch|function|return)\b)[A-Za-z_$][\w$]*[\t ]*(?:<[^<>]*>)?\([^(){};]*\)[\t ]*(?::[^{;]*)?\{",
               [r"#?[A-Za-z_$][\w$]*[\t ]*(?:<[^<>]*>)?\(", r"#?[A-Za-z_$][\w$]*"], tag='funcNameExpr')
JS_CLASS = cls(r"(?m)^[\t ]*(?:export[\t ]+(?:default[\t ]+)?)?(?:abstract[\t ]+)?class[\t ]+[A-Za-z_$][\w$]*[^{]*\{",
               [r"class[\t ]+[A-Za-z_$][\w$]*", r"[A-Za-z_$][\w$]*$"], JS_MEMBER, r"\{", r"\}")
R['javascript'] = ('javascript_function', C_COMMENT, fn(JS_FN, JS_NAMES), JS_CLASS)
TS_FN = JS_FN.replace(r"[\t ]*\(\"", "")
R['typescript'] = ('typescript_function', C_COMMENT, fn(
    r"(?m)^[\t ]*(?:(?:export[\t ]+(?:default[\t ]+)?)?(?:declare[\t ]+)?(?:async[\t ]+)?function[\t ]*\*?[\t ]*[A-Za-z_$][\w$]*[\t ]*(?:<[^<>]*>)?[\t ]*\("
    r"|(?:export[\t ]+)?(?:const|let|var)[\t ]+[A-Za-z_$][\w$]*[\t ]*(?::[^=]+)?=[\t ]*(?:async[\t ]+)?(?:function\b|(?:<[^<>]*>)?\([^()]*\)[\t ]*(?::[^=]+)?=>|[A-Za-z_$][\w$]*[\t ]*=>))",
    [r"(?:function[\t ]*\*?[\t ]*[A-Za-z_$][\w$]*|(?:const|let|var)[\t ]+[A-Za-z_$][\w$]*)", r"[A-Za-z_$][\w$]*$"]),
    cls(r"(?m)^[\t ]*(?:export[\t ]+(?:default[\t ]+)?)?(?:declare[\t ]+)?(?:abstract[\t ]+)?(?:class|interface)[\t ]+[A-Za-z_$][\w$]*[^{]*\{",
        [r"(?:class|interface)[\t ]+[A-Za-z_$][\w$]*", r"[A-Za-z_$][\w$]*$"], JS_MEMBER, r"\{", r"\}"))
R['php'] = ('php_syntax', r"(?s:/\*.*?\*/)|(?m-s:(?://|#).*?$)", fn(
    r"(?m)^[\t ]*function[\t ]+&?[A-Za-z_]\w*[\t ]*\(", [r"function[\t ]+&?[A-Za-z_]\w*", r"[A-Za-z_]\w*$"]),
    cls(r"(?m)^[\t ]*(?:(?:abstract|final|readonly)[\t ]+)*(?:class|interface|trait|enum)[\t ]+[A-Za-z_]\w*[^{;]*\{",
        [r"(?:class|interface|trait|enum)[\t ]+[A-Za-z_]\w*", r"[A-Za-z_]\w*$"],
        fn(r"(?m)^[\t ]*(?:(?:public|protected|private|static|abstract|final)[\t ]+)*function[\t ]+&?[A-Za-z_]\w*[\t ]*\(",
           [r"function[\t ]+&?[A-Za-z_]\w*", r"[A-Za-z_]\w*$"], tag='funcNameExpr'), r"\{", r"\}"))
PY_FN = r"(?m)^[\t ]*(?:async[\t ]+)?def[\t ]+[A-Za-z_]\w*"
R['python'] = ('python_syntax', r"(?m-s:^[\t ]*#.*?$)", fn(PY_FN, [r"def[\t ]+[A-Za-z_]\w*", r"[A-Za-z_]\w*$"]),
    cls(r"(?m-s)^class[\t ]+[A-Za-z_]\w*[^\r\n]*:(?:[\t ]*#[^\r\n]*)?(?:\r?\n(?:[\t ]*\r?\n)*[\t ]+\S[^\r\n]*)*",
        [r"class[\t ]+[A-Za-z_]\w*", r"[A-Za-z_]\w*$"],
        fn(r"(?m)^[\t ]+(?:async[\t ]+)?def[\t ]+[A-Za-z_]\w*", [r"def[\t ]+[A-Za-z_]\w*", r"[A-Za-z_]\w*$"], tag='funcNameExpr')))
RUST_FN = r"(?m)^[\t ]*(?:pub(?:\([^)]*\))?[\t ]+)?(?:(?:const|async|unsafe|extern(?:[\t ]+\"[^\"]*\")?)[\t ]+)*fn[\t ]+[A-Za-z_]\w*"
R['rust'] = ('rust_function', C_COMMENT, fn(RUST_FN, [r"fn[\t ]+[A-Za-z_]\w*", r"[A-Za-z_]\w*$"]),
    cls(r"(?m)^[\t ]*(?:unsafe[\t ]+)?impl\b[^{;]*\{",
        [r"[A-Za-z_]\w*(?:<[^{<>]*(?:<[^{<>]*>[^{<>]*)*>)?[\s]*(?:where\b[^{]*)?\{", r"[A-Za-z_]\w*"],
        fn(RUST_FN, [r"fn[\t ]+[A-Za-z_]\w*", r"[A-Za-z_]\w*$"], tag='funcNameExpr'), r"\{", r"\}"))
R['go'] = ('go_function', C_COMMENT, fn(
    r"(?m)^func[\t ]+(?:\([^)]*\)[\t ]*)?[A-Za-z_]\w*", [r"[A-Za-z_]\w*$"],
    [r"^func[\t ]*\([^)]*\)", r"[A-Za-z_]\w*[\t ]*(?:\[[^\]]*\])?[\t ]*\)", r"[A-Za-z_]\w*"]), None)
R['d'] = ('d_syntax', r"(?s:/\*.*?\*/)|(?s:/\+.*?\+/)|(?m-s://.*?$)", fn(
    r"(?m)^[\t ]*(?:(?:static|final|override|abstract|public|private|protected|package|export|pure|nothrow|@\w+|auto|const|immutable|shared)[\t ]+)*(?:[\w.!()\[\]*]+[\t ]+)?" + KW_C + r"(?!(?:foreach|version|debug|unittest|with|scope)\b)[A-Za-z_]\w*[\t ]*(?:\([^(){};]*\)[\t ]*)?\([^(){};]*\)[\s]*(?:[a-z@]\w*[\s]*)*\{",
    [r"[A-Za-z_]\w*[\t ]*\(", r"[A-Za-z_]\w*"]), None)
R['lua'] = ('lua_syntax', r"(?s:--\[(=*)\[.*?\]\1\])|(?m-s:--.*?$)", fn(
    r"(?m)^[\t ]*(?:local[\t ]+)?function[\t ]+[\w.:]+[\t ]*\(|(?m)^[\t ]*(?:local[\t ]+)?[\w.]+[\t ]*=[\t ]*function[\t ]*\(",
    [r"[\w.:]+(?=[\t ]*(?:\(|=))", r"[A-Za-z_]\w*$"], [r"[A-Za-z_]\w*(?=[.:][A-Za-z_]\w*[\t ]*(?:\(|=))"]), None)
R['perl'] = ('perl_syntax', r"(?m-s:^[\t ]*#.*?$)", fn(r"(?m)^[\t ]*sub[\t ]+[\w:]+", [r"sub[\t ]+[\w:]+", r"\w+$"],
    [r"[\w:]+(?=::\w+$)"]), None)
R['ruby'] = ('ruby_syntax', r"(?m-s:^[\t ]*#.*?$)|(?s:^=begin.*?^=end)", fn(
    r"(?m)^[\t ]*def[\t ]+(?:self\.)?[A-Za-z_]\w*[?!=]?", [r"def[\t ]+(?:self\.)?[A-Za-z_]\w*[?!=]?", r"[A-Za-z_]\w*[?!=]?$"]), None)
R['bash'] = ('bash_function', r"(?m-s:^[\t ]*#.*?$)", fn(
    r"(?m)^[\t ]*(?:function[\t ]+[\w.:-]+(?:[\t ]*\(\))?|[\w.:-]+[\t ]*\(\))[\s]*\{",
    [r"(?:function[\t ]+)?[\w.:-]+(?=[\t ]*(?:\(|\{|$))", r"[\w.:-]+$"]), None)
R['powershell'] = ('powershell_function', r"(?s:<#.*?#>)|(?m-s:#.*?$)", fn(
    r"(?m)^[\t ]*(?:function|filter|workflow)[\t ]+[\w:-]+", [r"(?:function|filter|workflow)[\t ]+[\w:-]+", r"[\w-]+$"]),
    None)
R['batch'] = ('batch_label', r"(?m-s:^[\t ]*(?:rem\b|::).*?$)", fn(r"(?m)^[\t ]*:[^\s:][^\s]*", [r"[^\s:][^\s]*$"]), None)
R['ini'] = ('ini_section', r"(?m-s:^[\t ]*[;#].*?$)", fn(r"(?m-s)^[\t ]*\[[^\]\r\n]+\]", [r"[^\[\]\t ][^\[\]]*[^\[\]\t ]|[^\[\]\t ]"]), None)
R['toml'] = ('toml_table', r"(?m-s:^[\t ]*#.*?$)", fn(r"(?m-s)^[\t ]*\[\[?[^\]\r\n]+\]\]?", [r"[^\[\]\t ][^\[\]]*[^\[\]\t ]|[^\[\]\t ]"]), None)
R['css'] = ('css_function', r"(?s:/\*.*?\*/)", fn(r"(?m)^[\t ]*[^\s{}@;/][^{};]*?(?=[\s]*\{)", [r"\S(?:[^{]*\S)?"]), None)
R['makefile'] = ('makefile', r"(?m-s:^[\t ]*#.*?$)", fn(r"(?m-s)^[^\s:#=]+(?:[\t ]+[^\s:#=]+)*[\t ]*::?(?!=)", [r"[^\s:#=][^:#=]*[^\s:#=]|[^\s:#=]"]), None)
R['sql'] = ('oracle_function', r"(?s:/\*.*?\*/)|(?m-s:--.*?$)", fn(
    r"(?m)^[\t ]*(?:create[\t ]+(?:or[\t ]+replace[\t ]+)?|alter[\t ]+)?(?:function|procedure|package(?:[\t ]+body)?|trigger)[\t ]+[\w.\"]+",
    [r"(?:function|procedure|body|package|trigger)[\t ]+[\w.\"]+", r"[\w\"]+$"]), None)
R['pascal'] = ('pascal_syntax', r"(?s:\{.*?\})|(?s:\(\*.*?\*\))|(?m-s://.*?$)", fn(
    r"(?m)^[\t ]*(?:class[\t ]+)?(?:procedure|function|constructor|destructor|operator)[\t ]+[\w.]+",
    [r"(?:procedure|function|constructor|destructor|operator)[\t ]+[\w.]+", r"\w+$"],
    [r"\w+(?=\.\w+$)"]), None)
R['ada'] = ('ada_syntax', r"(?m-s:--.*?$)", fn(
    r"(?m)^[\t ]*(?:overriding[\t ]+)?(?:procedure|function|entry|task(?:[\t ]+body)?|package[\t ]+body)[\t ]+[\w.\"]+",
    [r"(?:procedure|function|entry|body|task)[\t ]+[\w.\"]+", r"[\w.\"]+$"]), None)
R['asm'] = ('assembly_subroutine', r"(?m-s:;.*?$)", fn(r"(?m)^[\t ]*[A-Za-z_.$@?][\w.$@?]*(?=[\t ]*:|[\t ]+proc\b)", []), None)
R['autoit'] = ('autoit3_function', r"(?s:^#c(?:s|omments-start).*?^#c(?:e|omments-end))|(?m-s:;.*?$)", fn(
    r"(?m)^[\t ]*func[\t ]+\w+[\t ]*\(", [r"func[\t ]+\w+", r"\w+$"]), None)
R['baanc'] = ('baanc_section', r"(?m-s:\|.*?$)", fn(
    r"(?m)^[\t ]*(?:function[\t ]+(?:extern[\t ]+)?(?:\w+[\t ]+)?\w+[\t ]*\(|(?:before|after|on|when|init|ref|check|domain|selection)\.[\w.]+:|[\w.]+:[\t ]*$)",
    [r"(?:\w+(?=[\t ]*\()|[\w.]+(?=:))"]), None)
R['cobol'] = ('cobol_section_fixed', r"(?m-s:^.{6}\*.*?$)", fn(
    r"(?m-s)^.{6}[\t ]([A-Za-z0-9][\w-]*)[\t ]+(?:section|division)[\t ]*\.", [r"(?<=^.{7})[A-Za-z0-9][\w-]*"]), None)
R['cobol-free'] = ('cobol_section_free', r"(?m-s:\*>.*?$)", fn(
    r"(?m)^[\t ]*[A-Za-z0-9][\w-]*[\t ]+(?:section|division)[\t ]*\.", [r"[A-Za-z0-9][\w-]*"]), None)
R['fortran'] = ('fortran_freeform', r"(?m-s:!.*?$)", fn(
    r"(?m)^[\t ]*(?:(?:pure|elemental|recursive|impure|module)[\t ]+)*(?:(?:integer|real|double[\t ]+precision|complex|logical|character)(?:\([^)]*\))?(?:\*\d+)?[\t ]+)?(?:subroutine|function|program|module(?![\t ]+procedure))[\t ]+\w+",
    [r"(?:subroutine|function|program|module)[\t ]+\w+", r"\w+$"]), None)
R['fortran77'] = ('fortran_fixedform', r"(?m-s:^[c*!].*?$)", fn(
    r"(?m-s)^[\t ]{1,}(?:(?:integer|real|double[\t ]+precision|complex|logical|character)(?:\*\d+)?[\t ]+)?(?:subroutine|function|program|block[\t ]*data)[\t ]+\w+",
    [r"(?:subroutine|function|program|data)[\t ]+\w+", r"\w+$"]), None)
R['gdscript'] = ('gdscript_syntax', r"(?m-s:^[\t ]*#.*?$)", fn(
    r"(?m)^[\t ]*(?:static[\t ]+)?func[\t ]+\w+", [r"func[\t ]+\w+", r"\w+$"]),
    cls(r"(?m-s)^class[\t ]+\w+[^\r\n]*:(?:\r?\n(?:[\t ]*\r?\n)*[\t ]+\S[^\r\n]*)*", [r"class[\t ]+\w+", r"\w+$"],
        fn(r"(?m)^[\t ]+(?:static[\t ]+)?func[\t ]+\w+", [r"func[\t ]+\w+", r"\w+$"], tag='funcNameExpr')))
R['haskell'] = ('haskell_function', r"(?s:\{-.*?-\})|(?m-s:--.*?$)", fn(
    r"(?m-s)^(?!(?:data|type|newtype|class|instance|import|module|where|let|in|if|then|else|case|of|deriving|infix[lr]?)\b)[a-z_][\w']*(?=[\t ]*::)", []), None)
R['hollywood'] = ('hollywood_function', r"(?s:/\*.*?\*/)|(?m-s:;.*?$)", fn(
    r"(?m)^[\t ]*(?:local[\t ]+)?function[\t ]+[\w.:]+[\t ]*\(", [r"[\w.:]+(?=[\t ]*\()", r"\w+$"]), None)
R['inno'] = ('innosetup_syntax', r"(?m-s:^[\t ]*;.*?$)|(?s:\{.*?\})|(?m-s://.*?$)", fn(
    r"(?m)^[\t ]*(?:\[[^\]\r\n]+\]|(?:procedure|function)[\t ]+\w+)", [r"(?:[^\[\]\t ][^\[\]]*[^\[\]\t ]|\w+$)"]), None)
R['krl'] = ('krl_function', r"(?m-s:;.*?$)", fn(
    r"(?m)^[\t ]*(?:global[\t ]+)?(?:def|deffct[\t ]+\w+|defdat)[\t ]+\w+", [r"\w+(?=[\t ]*(?:\(|$))"]), None)
R['latex'] = ('latex_function', r"(?m-s:(?<!\\)%.*?$)", fn(
    r"\\(?:part|chapter|section|subsection|subsubsection|paragraph)\*?[\t ]*\{[^{}]*\}", [r"\{[^{}]*\}", r"[^{}]+"]), None)
R['tex'] = ('tex_function', r"(?m-s:(?<!\\)%.*?$)", fn(
    r"\\(?:def|edef|gdef|xdef|newcommand|renewcommand|section|chapter|subsection)\*?[\t ]*(?:\{[^{}]*\}|\\[A-Za-z@]+)",
    [r"(?:\{[^{}]*\}|\\[A-Za-z@]+)$", r"[^{}\\]+"]), None)
R['nim'] = ('nim_syntax', r"(?s:#\[.*?\]#)|(?m-s:#.*?$)", fn(
    r"(?m)^[\t ]*(?:proc|func|method|iterator|macro|template|converter)[\t ]+`?[\w]+`?\*?", [r"[\t ]`?\w+", r"\w+"]), None)
R['zidexec'] = ('zidexec_syntax', r"(?m-s:^[\t ]*(?://|::).*?$)", fn(r"(?m)^[\t ]*:[\w-]+", [r"[\w-]+"]), None)
R['nsis'] = ('nsis_syntax', r"(?s:/\*.*?\*/)|(?m-s:[;#].*?$)", fn(
    r"(?m)^[\t ]*(?:function|section|sectiongroup|pageex|macro)[\t ]+(?:/o[\t ]+|/e[\t ]+)?(?:\"[^\"\r\n]*\"|[^\s]+)",
    [r"(?:\"[^\"\r\n]*\"|[^\s\"]+)$", r"[^\"]+"]), None)
R['raku'] = ('raku_function', r"(?m-s:#.*?$)", fn(
    r"(?m)^[\t ]*(?:(?:multi|proto|only|our|my)[\t ]+)?(?:sub|method|submethod|token|rule|regex)[\t ]+[\w:'-]+",
    [r"(?:sub|method|submethod|token|rule|regex)[\t ]+[\w:'-]+", r"[\w:'-]+$"]), None)
R['sas'] = ('sas_function', r"(?s:/\*.*?\*/)", fn(r"(?m)^[\t ]*%macro[\t ]+\w+", [r"%macro[\t ]+\w+", r"\w+$"]), None)
R['sinumerik'] = ('sinumerik_function', r"(?m-s:;.*?$)", fn(r"(?m)^[\t ]*(?:%_N_\w+|proc[\t ]+\w+|[A-Za-z_]\w*:)", [r"\w+"]), None)
R['universe_basic'] = ('universe_basic', r"(?m-s:^[\t ]*(?:\*|!|rem\b).*?$)", fn(
    r"(?m)^[\t ]*(?:[A-Za-z0-9_.$]+:|(?:subroutine|function)[\t ]+[\w.$]+)", [r"[\w.$]+(?=:|$)|(?<=[\t ])[\w.$]+"]), None)
R['vb'] = ('vb_function', r"(?m-s:(?:'|\brem\b).*?$)", fn(
    r"(?m)^[\t ]*(?:(?:public|private|protected|friend|shared|static|overrides|overridable|mustoverride|overloads|async)[\t ]+)*(?:sub|function|property(?:[\t ]+(?:get|let|set))?)[\t ]+\w+",
    [r"\w+$"]), None)
R['vhdl'] = ('vhdl_syntax', r"(?m-s:--.*?$)", fn(
    r"(?m)^[\t ]*(?:(?:pure|impure)[\t ]+)?(?:entity|architecture|package(?:[\t ]+body)?|function|procedure|component|process)[\t ]+\w+|(?m)^[\t ]*\w+[\t ]*:[\t ]*process\b",
    [r"(?:entity|architecture|body|package|function|procedure|component|process)[\t ]+\w+|\w+(?=[\t ]*:)", r"\w+$"]), None)
R['xml'] = ('xml_node', r"(?s:<!--.*?-->)", fn(r"<[A-Za-z_][\w.:-]*[^<>]*?\bname[\t ]*=[\t ]*\"[^\"]*\"", [r"\bname[\t ]*=[\t ]*\"[^\"]*\"", r"(?<=\")[^\"]+"]), None)

def fn_xml(f, indent, outer_tag='function'):
    a = '%s<%s mainExpr=%s>' % (indent, outer_tag, quoteattr(f['main']))
    out = [a]
    if f['names']:
        out.append(indent + '    <functionName>')
        for n in f['names']:
            out.append('%s        <%s expr=%s />' % (indent, f['tag'], quoteattr(n)))
        out.append(indent + '    </functionName>')
    if f['classes']:
        out.append(indent + '    <className>')
        for n in f['classes']:
            out.append('%s        <nameExpr expr=%s />' % (indent, quoteattr(n)))
        out.append(indent + '    </className>')
    out.append('%s</%s>' % (indent, outer_tag))
    return out

for key, (pid, comment, function, classrange) in R.items():
    lines = ['<?xml version="1.0" encoding="UTF-8" ?>', '<ZavuzevPlus>', '    <functionList>']
    attrs = 'displayName=%s id=%s' % (quoteattr(key), quoteattr(pid))
    if comment:
        attrs += '\n                commentExpr=%s' % quoteattr(comment)
    lines.append('        <parser %s>' % attrs)
    if classrange:
        c = classrange
        a = '            <classRange mainExpr=%s' % quoteattr(c['main'])
        if c['open']:
            a += ' openSymbole=%s closeSymbole=%s' % (quoteattr(c['open']), quoteattr(c['close']))
        lines.append(a + '>')
        lines.append('                <className>')
        for n in c['classnames']:
            lines.append('                    <nameExpr expr=%s />' % quoteattr(n))
        lines.append('                </className>')
        lines += fn_xml(c['members'], '                ')
        lines.append('            </classRange>')
    if function:
        lines += fn_xml(function, '            ')
    lines += ['        </parser>', '    </functionList>', '</ZavuzevPlus>']
    name = 'javascript' if key == 'javascript' else key
    open(os.path.join(OUT, name + '.xml'), 'w').write('\n'.join(lines) + '\n')
print(len(R))
