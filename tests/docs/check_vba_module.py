"""What can be held of the VBA module without VBA: no Office runs here.

    python3 check_vba_module.py MassProp.bas README.md kit/README.md

- Conditional compilation: the module and the README's excerpt of it keep their #If,
  #Else and #End If balanced, and in each of VBA6, 32-bit VBA7 and 64-bit VBA7 exactly one
  GetMassProp is declared, PtrSafe exactly where VBA7 is (VBA6 knows neither PtrSafe nor
  LongPtr; 64-bit VBA7 needs PtrSafe), so that the excerpt compiles alone in all three.
- The kind: the guard and the conversion to the Long that the Declare passes, taken from
  the module as they stand and evaluated with VBA's arithmetic (CLng overflows outside
  the Long's range and rounds half to even; Int is the floor) over a table of kinds: each
  whole kind from 0 to 4294967295 passes the guard and arrives as its own 32 bits, any
  other is refused.
- The names of the README's kind table are the module's, for the same kinds.
- The cell's error comes from Err.LastDllError read right after the call, through a
  mapping that is the kit README's table, code by code, and covers every code of the
  README's table of last errors.
- Option Explicit stands before the first declaration.
- A hung host is waited for once a recalculation: the module remembers the host whose
  call ended in ERROR_TIMEOUT (declared as the host's handle is, in each configuration)
  and when, asks no DLL for that host's cells within HUNG_HOST_SECONDS, which its
  arithmetic (Timer's wrap at midnight too) keeps to over a table of times, and the
  READMEs state that window.
"""
import math
import re
import sys

# Excel's cell errors by the number CVErr takes.
CELL_ERRORS = {2000: "#NULL!", 2007: "#DIV/0!", 2015: "#VALUE!", 2023: "#REF!",
               2029: "#NAME?", 2036: "#NUM!", 2042: "#N/A"}

# The kit README's section with the table of cells.
KIT_SECTION = "A 0.0 that says why"

failures = []


def fail(message):
    failures.append(message)


def markdown_block(page, marker):
    """The lines of the fenced block after the line "<!-- marker -->"."""
    at = page.find("<!-- %s -->" % marker)
    if at < 0:
        return None
    lines = page[at:].split("\n")[1:]
    start = next(i for i, line in enumerate(lines) if line.startswith("```")) + 1
    end = next(i for i in range(start, len(lines)) if lines[i].startswith("```"))
    return lines[start:end]


def active_lines(lines, symbols, where):
    """The lines that conditional compilation keeps for |symbols|; None when the #If
    lines do not balance."""
    stack = []  # per open #If: (this branch taken, a branch already taken)
    kept = []
    for number, line in enumerate(lines, 1):
        text = line.strip()
        directive = re.match(r"#(If|ElseIf|Else|End If)\b(.*?)(\bThen)?\s*$", text, re.I)
        if directive:
            word = directive.group(1).lower()
            if word == "if":
                taken = eval_condition(directive.group(2), symbols)
                stack.append((taken, taken))
            elif not stack:
                fail("%s:%d: %s with no #If open" % (where, number, text))
                return None
            elif word == "elseif":
                _, done = stack.pop()
                taken = not done and eval_condition(directive.group(2), symbols)
                stack.append((taken, done or taken))
            elif word == "else":
                _, done = stack.pop()
                stack.append((not done, True))
            else:
                stack.pop()
            continue
        if all(taken for taken, _ in stack):
            kept.append(line)
    if stack:
        fail("%s: %d #If without #End If" % (where, len(stack)))
        return None
    return kept


def eval_condition(condition, symbols):
    words = re.sub(r"\bNot\b", " not ", condition, flags=re.I)
    words = re.sub(r"\bAnd\b", " and ", words, flags=re.I)
    words = re.sub(r"\bOr\b", " or ", words, flags=re.I)
    return bool(eval(words, {}, dict(symbols)))


CONFIGURATIONS = {"VBA6": {"VBA7": False, "Win64": False},
                  "32-bit VBA7": {"VBA7": True, "Win64": False},
                  "64-bit VBA7": {"VBA7": True, "Win64": True}}


def strip_comment(line):
    """|line| without its comment: from a ' outside a string on."""
    inside = False
    for at, c in enumerate(line):
        if c == '"':
            inside = not inside
        elif c == "'" and not inside:
            return line[:at]
    return line


def check_declarations(lines, where):
    # A Declare continued with " _" is one statement.
    for name, symbols in CONFIGURATIONS.items():
        kept = active_lines(lines, symbols, where)
        if kept is None:
            return
        code = "\n".join(strip_comment(line) for line in kept)
        statements = re.sub(r" _\r?\n\s*", " ", code).split("\n")
        declares = [s for s in statements if re.search(r"\bDeclare\b.*\bGetMassProp\b", s)]
        if len(declares) != 1:
            fail("%s in %s: %d declarations of GetMassProp" % (where, name, len(declares)))
            continue
        for statement in statements:
            if symbols["VBA7"] != bool(re.search(r"\bPtrSafe\b", statement)) and \
                    re.search(r"\bDeclare\b", statement):
                fail("%s in %s: %s" % (where, name, statement.strip()))
            if not symbols["VBA7"] and re.search(r"\bLongPtr\b", statement):
                fail("%s in %s knows no LongPtr: %s" % (where, name, statement.strip()))
        if not re.search(r"\bLib \"%s\"" % ("massprop64.dll" if symbols["Win64"]
                                            else "massprop.dll"), declares[0]):
            fail("%s in %s declares %s" % (where, name, declares[0]))


class Overflow(Exception):
    pass


def vba_clng(x):
    # Round half to even, as VBA's CLng does; Python's round() does too.
    r = round(x)
    if r < -2**31 or r > 2**31 - 1:
        raise Overflow(x)
    return r


def vba_int(x):
    return math.floor(x)


def vba_expression(text, name):
    """|text|, a VBA expression in |name|, as a Python function of it."""
    code = re.sub(r"(\d+)#", r"\1.0", text)
    code = re.sub(r"\bCLng\(", "vba_clng(", code)
    code = re.sub(r"\bInt\(", "vba_int(", code)
    code = re.sub(r"\bOr\b", " or ", code)
    code = re.sub(r"\bAnd\b", " and ", code)
    code = code.replace("<>", "!=")
    functions = {"vba_clng": vba_clng, "vba_int": vba_int}
    return lambda value: eval(code, dict(functions), {name: value})


def check_kinds(module):
    conversion = re.search(r"^\s*KindBits = (.+?)\s*$", module, re.M)
    guard = re.search(r"^\s*If (number < 0 .+?) Then\s*$", module, re.M)
    call = re.search(r"GetMassProp\(hwndHost, KindBits\(number\)\)", module)
    if not conversion or not guard or not call:
        fail("MassProp.bas: no KindBits = ..., If number < 0 ... Then, or a call of "
             "GetMassProp through KindBits(number)")
        return
    bits = vba_expression(conversion.group(1), "kind")
    refused = vba_expression(guard.group(1), "number")
    kinds = [0, 1, 2, 3, 4, 5, 6, 7, 255, 65536, 2147483646, 2147483647, 2147483648,
             2147483649, 3000000000, 4294967294, 4294967295]
    for kind in kinds:
        if refused(float(kind)):
            fail("MassProp.bas refuses kind %d" % kind)
            continue
        try:
            passed = bits(float(kind))
        except Overflow:
            fail("MassProp.bas: kind %d overflows CLng" % kind)
            continue
        if passed % 2**32 != kind:
            fail("MassProp.bas passes kind %d as %d" % (kind, passed))
    for kind in [-1.0, -2147483648.0, 4294967296.0, 1e10, 1.5, 0.5, 4294967294.5]:
        if not refused(kind):
            fail("MassProp.bas gives kind %r to the DLL" % kind)
    print("MassProp.bas: %d kinds arrive as their 32 bits, 7 others refused" % len(kinds))


def check_names(module, readme):
    table = {}
    for row in re.findall(r"^\| (\d) \| [^|]* \| `([a-z0-9-]+)` \|", readme, re.M):
        table[row[1]] = int(row[0])
    names = {name: int(kind) for name, kind in
             re.findall(r'^\s*Case "([a-z0-9-]+)": number = (\d+)\s*$', module, re.M)}
    if not table or names != table:
        fail("MassProp.bas's kind names %s are not the README's %s" % (names, table))
    else:
        print("MassProp.bas: the README's %d kind names" % len(names))


def check_mapping(module, readme, kit_readme):
    constants = {name: int(value) for name, value in
                 re.findall(r"^Private Const (\w+) As Long = (\d+)", module, re.M)}
    # The call, then Err.LastDllError at once, then the cell from both.
    if not re.search(r"answer = GetMassProp\([^\n]*\)\r?\n\s*lastError = Err\.LastDllError\b"
                     r"[^\n]*\r?\n\s*MassPropValue = CellOf\(answer, lastError\)", module):
        fail("MassPropValue does not take the cell from Err.LastDllError right after the call")
    body = re.search(r"Private Function CellOf\(.*?\n(.*?)End Function", module, re.S)
    mapping = {}
    other = None
    if body:
        for case, value in re.findall(r"^\s*Case ([^\n']+?)\s*(?:'[^\n]*)?\r?\n\s*CellOf = ([^\r\n]+)",
                                      body.group(1), re.M):
            shown = value.strip()
            error = re.match(r"CVErr\((\w+)\)", shown)
            if error:
                shown = CELL_ERRORS.get(constants.get(error.group(1)), "?" + error.group(1))
            elif shown == "answer":
                shown = "the answer"
            if case == "Else":
                other = shown
                continue
            for name in case.split(","):
                name = name.strip()
                if name not in constants:
                    fail("CellOf: no constant %s" % name)
                    continue
                mapping[constants[name]] = shown
    # The kit README's table: "| CODES | CELL ... |", codes as numbers, cells as `#...`.
    section = kit_readme[kit_readme.find("\n## " + KIT_SECTION):]
    section = section[:section.find("\n## ", 1)]
    documented = {}
    documented_other = None
    for codes, cell in re.findall(r"^\| ([^|]+) \|.* \| ([^|]+) \|\s*$", section, re.M):
        shown = re.search(r"`(#[^`]+)`", cell)
        shown = shown.group(1) if shown else ("the answer" if "answer" in cell else None)
        if "other" in codes:
            documented_other = shown
        numbers = [int(n) for n in re.findall(r"\b\d+\b", codes)]
        if numbers and shown:
            for number in numbers:
                documented[number] = shown
    if not mapping or mapping != documented or other != documented_other:
        fail("MassProp.bas's cells %s (else %s) are not the kit README's %s (else %s)" %
             (mapping, other, documented, documented_other))
    codes = set(int(code) for code in re.findall(
        r"^\| (\d+) \| `ERROR_\w+` \|", readme, re.M))
    if not codes or not codes <= set(mapping):
        fail("the README's last errors %s are not all in MassProp.bas's cells %s" %
             (sorted(codes), sorted(mapping)))
    else:
        print("MassProp.bas: the README's %d codes, each to the kit README's cell" % len(codes))


def check_option_explicit(module):
    lines = [strip_comment(line).strip() for line in module.split("\n")]
    code = [line for line in lines if line and not line.startswith("Attribute ")]
    if not code or code[0] != "Option Explicit":
        fail("MassProp.bas: Option Explicit is not its first statement")


def check_hung_memory(module, readme, kit_readme):
    lines = module.split("\n")
    for name, symbols in CONFIGURATIONS.items():
        kept = "\n".join(active_lines(lines, symbols, "MassProp.bas") or [])
        types = {variable: re.findall(r"^Private %s As (\w+)\s*$" % variable, kept, re.M)
                 for variable in ("hwndHost", "hungHost", "hungSince")}
        if len(types["hungHost"]) != 1 or types["hungHost"] != types["hwndHost"] or \
                types["hungSince"] != ["Double"]:
            fail("MassProp.bas in %s: the hung host's memory is declared %s" % (name, types))
    window = re.search(r"^Private Const HUNG_HOST_SECONDS As Double = (\d+)\s*$", module,
                       re.M)
    remember = re.search(r"Private Sub RememberHung\(ByVal lastError As Long\)\n"
                         r"\s*If lastError = ERROR_TIMEOUT Then\n\s*hungHost = hwndHost\n"
                         r"\s*hungSince = Timer\n", module)
    asked = re.search(r"If StillHung\(\) Then MassPropValue = CellOf\(0#, ERROR_TIMEOUT\)"
                      r": Exit Function\n\s*answer = GetMassProp\([^\n]*\n[^\n]*\n"
                      r"\s*MassPropValue = CellOf\(answer, lastError\)\n"
                      r"\s*RememberHung lastError\n", module)
    body = re.search(r"Private Function StillHung\(\) As Boolean\n(.*?)End Function",
                     module, re.S)
    if not window or not remember or not asked or not body:
        fail("MassProp.bas: no HUNG_HOST_SECONDS, RememberHung's test for ERROR_TIMEOUT, "
             "StillHung, or MassPropValue asking StillHung before the call and "
             "RememberHung after it")
        return
    seconds = int(window.group(1))
    if not 2 <= seconds <= 30:
        fail("MassProp.bas: a hung host remembered for %d s, not a few" % seconds)
    code = body.group(1)
    same = re.search(r"If (hungHost = 0 Or hungHost <> hwndHost) Then Exit Function", code)
    elapsed = re.search(r"^\s*elapsed = (.+?)\s*$", code, re.M)
    wrap = re.search(r"^\s*If (elapsed < 0) Then elapsed = (.+?)\s*(?:'.*)?$", code, re.M)
    result = re.search(r"^\s*StillHung = (.+?)\s*$", code, re.M)
    if not same or not elapsed or not wrap or not result:
        fail("MassProp.bas: StillHung's steps are not the ones this check reads")
        return

    def still_hung(hung, host, since, now):
        names = {"hungHost": hung, "hwndHost": host, "hungSince": since, "Timer": now,
                 "HUNG_HOST_SECONDS": float(seconds)}

        def value(text, extra=None):
            code = re.sub(r"(\d+)#", r"\1.0", text).replace("<>", "!=")
            code = re.sub(r"\bOr\b", " or ", code)
            code = re.sub(r"(?<![<>!=])=(?!=)", "==", code)
            return eval(code, {}, dict(names, **(extra or {})))
        if value(same.group(1)):
            return False
        e = value(elapsed.group(1))
        if value(wrap.group(1), {"elapsed": e}):
            e = value(wrap.group(2), {"elapsed": e})
        return bool(value(result.group(1), {"elapsed": e}))
    cases = [  # hung host, this host, since, now by Timer, answered at once
        (0, 5, 100.0, 100.5, False), (7, 5, 100.0, 100.5, False),
        (5, 5, 100.0, 100.0, True), (5, 5, 100.0, 100.0 + seconds - 0.1, True),
        (5, 5, 100.0, 100.0 + seconds, False), (5, 5, 100.0, 5000.0, False),
        (5, 5, 86399.5, 0.25, True), (5, 5, 86399.5, seconds + 1.0, False)]
    for hung, host, since, now, expected in cases:
        if still_hung(hung, host, since, now) != expected:
            fail("MassProp.bas: host %d remembered hung at %s, host %d asked at %s: should %s" %
                 (hung, since, host, now,
                  "answer at once" if expected else "be asked through the DLL"))
    for name, page in (("README.md", readme), ("kit/README.md", kit_readme)):
        if not re.search(r"at once\s+for\s+%d\s+s\b" % seconds, page):
            fail("%s does not say that a hung host's cells answer at once for %d s" %
                 (name, seconds))
    print("MassProp.bas: a hung host remembered for %d s, over %d cases" %
          (seconds, len(cases)))


def main():
    module_file, readme_file, kit_readme_file = sys.argv[1:4]
    module = open(module_file, newline="").read().replace("\r\n", "\n")
    readme = open(readme_file).read()
    kit_readme = open(kit_readme_file).read()
    check_declarations(module.split("\n"), "MassProp.bas")
    excerpt = markdown_block(readme, "excerpt: kit/examples/MassProp.bas")
    if excerpt is None:
        fail("README.md shows no excerpt of MassProp.bas")
    else:
        check_declarations(excerpt, "README.md's excerpt of MassProp.bas")
    check_kinds(module)
    check_names(module, readme)
    check_mapping(module, readme, kit_readme)
    check_option_explicit(module)
    check_hung_memory(module, readme, kit_readme)
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("MassProp.bas and its excerpt compile alike in VBA6, 32-bit and 64-bit VBA7")


if __name__ == "__main__":
    main()
