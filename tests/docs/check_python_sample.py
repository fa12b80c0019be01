"""What can be held of the Python sample without a Python for Windows, natively:

    python3 check_python_sample.py massprop.py

- It parses as the Python it states as its minimum ("Python 3.6 or later") and, where this
  Python can tell, not as the one before.
- Run with ctypes's Windows parts replaced by stand-ins: a DLL that cannot be loaded
  ends it with one line that names the file and the reason, status 1, no traceback; a
  0.0 that is no answer is printed with the code and its text, which reach the sample
  only through a DLL loaded with use_last_error=True, as on Windows.
"""
import ast
import re
import subprocess
import sys

# Put in front of the sample: ctypes as on Windows, with a massprop DLL whose GetMassProp
# answers kind 1 with 0.0 and 1400, any other with 12.5 and 0, and a user32 that no call
# reaches when the sample is given a handle. LOAD_FAILS makes the DLL fail to load as
# Windows does. ctypes.get_last_error gives a code only after a call of a DLL loaded
# with use_last_error=True.
STAND_IN = r'''
import ctypes, runpy, sys
last_error = [0xBEEF]

class Function:
    def __init__(self, name, keeps_last_error):
        self.name, self.keeps = name, keeps_last_error
    def __call__(self, hwnd, kind):
        answer, code = (0.0, 1400) if kind == 1 else (12.5, 0)
        if self.keeps:
            last_error[0] = code
        return answer

class Library:
    def __init__(self, path, use_last_error=False):
        if LOAD_FAILS and "massprop" in path:
            raise OSError("[WinError 126] The specified module could not be found")
        self.path, self.keeps = path, use_last_error
    def __getattr__(self, name):
        function = Function(name, self.keeps)
        setattr(self, name, function)
        return function

ctypes.WinDLL = Library
ctypes.WINFUNCTYPE = ctypes.CFUNCTYPE
ctypes.get_last_error = lambda: last_error[0]
ctypes.FormatError = lambda code: {1400: "Invalid window handle."}.get(code, "?")
sys.argv = [SAMPLE, "0x1234"]
runpy.run_path(SAMPLE, run_name="__main__")
'''


def run(sample, load_fails):
    preamble = "SAMPLE = %r\nLOAD_FAILS = %r\n" % (sample, load_fails)
    return subprocess.run([sys.executable, "-c", preamble + STAND_IN],
                          capture_output=True, text=True, timeout=60)


def main():
    sample = sys.argv[1]
    source = open(sample).read()
    failures = []
    stated = re.search(r"^# Python (\d+)\.(\d+) or later", source, re.M)
    if not stated:
        failures.append("massprop.py states no minimum Python (\"# Python 3.N or later\")")
    else:
        version = (int(stated.group(1)), int(stated.group(2)))
        try:
            ast.parse(source, feature_version=version)
        except SyntaxError as error:
            failures.append("massprop.py is no Python %d.%d: %s" % (version + (error,)))
        # Python 3.13 parses nothing older than 3.7 as such.
        before = (version[0], version[1] - 1)
        if sys.version_info < (3, 13) and before >= (3, 4):
            try:
                ast.parse(source, feature_version=before)
                failures.append("massprop.py parses as Python %d.%d too" % before)
            except SyntaxError:
                pass

    failed = run(sample, load_fails=True)
    lines = failed.stderr.splitlines()
    if (failed.returncode != 1 or len(lines) != 1 or not lines[0].startswith("cannot load ")
            or not re.search(r"massprop(64)?\.dll: \[WinError 126\] The specified", lines[0])):
        failures.append("a DLL that does not load: status %d, printed:\n%s%s" %
                        (failed.returncode, failed.stdout, failed.stderr))

    answered = run(sample, load_fails=False)
    expected = "area 0.0 (error 1400: Invalid window handle.)\nvolume 12.5\n"
    if answered.returncode != 0 or answered.stdout != expected:
        failures.append("a 0.0 with last error 1400: status %d, printed:\n%s%s\nnot:\n%s" %
                        (answered.returncode, answered.stdout, answered.stderr, expected))

    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("massprop.py: Python %d.%d, one line for a DLL that does not load, the last "
          "error printed" % version)


if __name__ == "__main__":
    main()
