#!/usr/bin/env python3
"""massprop-query's JSON read by a real parser (Python's json module, natively): the
answers and the list against two sample hosts under Wine, one docked, one floating, and
with no host at all. The values must come back as the very doubles of the history.

Usage: json_output_test.py WINE_RUN BUILD_DIR QUERY_TOOL SAMPLE_HOST
(MASSPROP_SAMPLE_HOST, when set, names the host instead.) Exits 77, after wine-run's line,
when the tool or the host is a 32-bit program and none runs here.
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import time

wine_run, build = sys.argv[1], sys.argv[2]
tool = os.path.join(build, sys.argv[3])
host_program = os.environ.get("MASSPROP_SAMPLE_HOST") or sys.argv[4]
failures = []



def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def query(*args):
    # Into a file, not a pipe: a wineserver that this run happens to start would inherit
    # a pipe and hold it open long after the tool is done.
    with tempfile.TemporaryFile() as out:
        run = subprocess.run([wine_run, tool, *args], stdin=subprocess.DEVNULL, stdout=out,
                             stderr=subprocess.DEVNULL, timeout=120)
        out.seek(0)
        return run.returncode, out.read().decode("utf-8")


# A run wine-run does not start, since it is 32-bit and none runs here: the test skips.
status, text = query("--version")
if status == 77:
    print(text.strip())
    sys.exit(77)


def parsed(text, what):
    try:
        return json.loads(text)
    except ValueError as e:
        check(False, f"{what}: not JSON ({e}):\n{text}")
        return None


# Newest values that need every digit, a sign, or an exponent to read back exactly.
history = (b"Command: AREA\r\nArea = 99.5 (R1)\r\nArea = 0.1, Perimeter = 1.3 (R2)\r\n"
           b"Area Centroid = -0.0025,4.5 (R2)\r\nVolume = -0.0 (S2)\r\n")
names = {1: "area", 2: "centroid-x", 3: "fixed-3", 4: "volume", 5: "fixed-5",
         6: "fixed-6"}
# Every kind, then the first past them and the largest, which answer 0.0 unnamed.
first_unknown_kind = max(names) + 1
expected = {1: 0.1, 2: -0.0025, 3: 3.0, 4: -0.0, 5: 5.0, 6: 6.0,
            first_unknown_kind: 0.0, 4294967295: 0.0}

tag = str(os.getpid())
titles = {"docked": f'Docked "{tag}" \\ plan', "floating": f"Floating {tag}\tplan"}
hosts = []
with tempfile.NamedTemporaryFile(delete=False, suffix=".txt") as f:
    f.write(history)
history_file = "Z:" + f.name.replace("/", "\\")
try:
    for layout, title in titles.items():
        hosts.append(subprocess.Popen(
            [wine_run, os.path.join(build, host_program), "--title", title,
             "--layout", layout, "--history", history_file],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL))
    listed = {}
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        status, text = query("--list", "--json")
        entries = parsed(text, "--list --json") or []
        listed = {e["title"]: e for e in entries}
        # A host is listed once its windows exist, and answers once its message loop
        # runs, which on a loaded machine can be a while later.
        if all(listed.get(t, {}).get("history") == "answered" for t in titles.values()):
            break
        time.sleep(0.5)
    check(status == 0, f"--list --json exits {status}")
    for layout, title in titles.items():
        entry = listed.get(title)
        check(entry is not None, f"{title!r} not in the list: {list(listed)}")
        if entry is None:
            continue
        check(entry["layout"] == layout, f"{title!r}: layout {entry['layout']}")
        check(entry["history"] == "answered", f"{title!r}: history {entry['history']}")
        check(entry["length"] == len(history), f"{title!r}: length {entry['length']}")
        check(entry["program"] == host_program, f"{title!r}: {entry['program']}")
        check(int(entry["window"], 16) == entry["handle"], f"{title!r}: {entry}")
        check(isinstance(entry["process"], int), f"{title!r}: {entry}")

        kinds = [str(k) for k in expected]
        for args in (["--window", entry["window"]], [f"--window={entry['handle']}"]):
            status, text = query("--json", *args, *kinds)
            answers = parsed(text, f"answers of {title!r}")
            check(status == 0, f"{title!r}: the answers exit {status}")
            if answers is None:
                continue
            check(answers["window"] == entry["window"], f"{answers['window']}")
            check(answers["window_from"] == "given", f"{answers['window_from']}")
            got = {a["kind"]: a for a in answers["answers"]}
            check(list(got) == list(expected), f"kinds {list(got)}")
            for kind, value in expected.items():
                a = got.get(kind, {})
                v = a.get("value")
                check(v == value and math.copysign(1, v) == math.copysign(1, value),
                      f"{title!r} kind {kind}: {a}")
                check(a.get("name") == names.get(kind), f"kind {kind}: {a}")
                check(a.get("host") == "answered", f"kind {kind}: {a}")
                check(float(a.get("text")) == value, f"kind {kind}: {a}")
                if kind in (1, 2, 4):
                    check(a.get("label") == "found" and a.get("skipped", "") is None,
                          f"kind {kind}: {a}")
finally:
    for host in hosts:
        host.terminate()
    for host in hosts:
        host.wait(timeout=60)
    os.unlink(f.name)

# No host left: the same shapes, and the status that says so.
for _ in range(60):
    status, text = query("--list", "--json")
    if parsed(text, "--list --json") == []:
        break
    time.sleep(0.5)
check(parsed(text, "--list --json") == [], f"hosts left:\n{text}")
check(status == 3, f"--list --json with no host: exit {status}")
status, text = query("--json", "area", "fixed-6")
answers = parsed(text, "no host")
check(status == 3, f"no host: exit {status}")
if answers is not None:
    check(answers["window"] is None and answers["window_from"] == "none", text)
    check([(a["value"], a["host"]) for a in answers["answers"]] ==
          [(0, "none"), (6, "none")], text)
    check(answers["answers"][0].get("label") == "not read", text)

print(f"{len(failures)} failures" if failures else "all JSON read back")
sys.exit(1 if failures else 0)
