#!/usr/bin/env python3
"""The commands of ./dev (./dev help lists them), once it has the Debian packages.

./dev test is a supervisor: it runs the native tests, a fuzz run and three ctest runs
under Wine side by side, each a process group of its own with a Wine prefix, a
wineserver and an Xvfb display of its own, and whatever way it ends (its own end, a
failed step, TERM, INT or HUP) it ends what it started: each run still going with every
program in it, each prefix's wineserver with every Wine program of the prefix, and each
display. Only processes whose end it has not collected are signalled: the number of one
it has collected is soon another process's (the kernel hands out at most 32768 here, and
a Wine run starts thousands of processes), and a TERM sent so once ended a test of
another suite.
"""
import fcntl
import hashlib
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = os.path.join(TOP, 'scripts')
BUILD = os.path.join(TOP, 'build')
WINE_RUNS = ('win32', 'win64', 'win64-host32')
SIGNAL_STATUS = {signal.SIGHUP: 129, signal.SIGINT: 130, signal.SIGTERM: 143}

# Node.js for Windows and the koffi FFI module with its Windows binary, 32- and 64-bit, for
# the tests that call each DLL from a script.
NODE_VERSION = '22.23.2'
KOFFI_VERSION = '3.3.4'

# Wine's programs and libraries in a prefix (1.3 GB of its 1.3), which no test writes:
# the prefixes under build/ share them as hard links to a template's.
WINE_SHARED_SUFFIXES = ('.dll', '.exe', '.nls', '.drv', '.msstyles', '.ocx', '.acm', '.sys',
                        '.cpl', '.tlb', '.ds')
WINE_TEMPLATE = os.path.join(BUILD, 'wineprefix-template')

USAGE = """\
usage: ./dev COMMAND
  build            the native, win32 and win64 trees (and Node.js for the script tests)
  test             everything, side by side: native tests, win32 and win64 under Wine,
                   a 60 s fuzz run; each run's log in build/
  test --repeat N  the same, then the Wine runs N - 1 times more; lists each entry that
                   failed in any round, with how often
  demo             massprop.dll answering the sample host under Wine, as a table
  bench [ARGS]     the native benchmarks, then the end-to-end ones under Wine; then
                   each row of docs/speed.md with this run's under it
  fuzz [SECONDS]   the libFuzzer target (default 600 s)
  format           formats the code as .clang-format says (./dev test fails where
                   it is not)
  package          the kit of both builds: build/massprop-VERSION-windows.zip and
                   build/SHA256SUMS
  reproduce        builds the kit twice from the commit, in two new folders, and checks
                   that every file and the zip come out the same, byte for byte
  help             this list
Each command first installs the Debian packages it needs (as root), or says how.
"""


def say(text, err=True):
    """One line of ./dev's own, on stderr unless |err| is false."""
    print('dev: ' + text, file=sys.stderr if err else sys.stdout, flush=True)


def fail(text, status=1):
    say(text)
    raise SystemExit(status)


def relative(path):
    return path[len(TOP) + 1:] if path.startswith(TOP + '/') else path


def processors():
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 2


JOBS = int(os.environ.get('MASSPROP_JOBS') or processors())  # MASSPROP_JOBS: on a shared machine
# Most of a Wine test's time is waiting (for Wine to start a program, a host held back, a
# bound of 5 s): each Wine run of ./dev test keeps twice as many entries going, and the
# three runs go side by side. On fewer than 4 processors that starves the hosts that the
# tests time (a host printing between a caller's messages fell behind on 2): there the
# runs go one after the other, each as many entries at once as there are processors.
WINE_SIDE_BY_SIDE = JOBS >= 4
WINE_JOBS = 2 * JOBS if WINE_SIDE_BY_SIDE else JOBS


def run(command, env=None, cwd=None, quiet=False):
    """Runs |command| in the foreground; a failure ends ./dev with its status."""
    status = subprocess.run(command, env=env, cwd=cwd,
                            stdout=subprocess.DEVNULL if quiet else None).returncode
    if status != 0:
        raise SystemExit(status)


def build(preset):
    run(['cmake', '--preset', preset], cwd=TOP, quiet=True)
    run(['cmake', '--build', '--preset', preset, '-j', str(JOBS)], cwd=TOP)


class Job:
    """One process ./dev started in a session of its own, and where its output goes."""

    def __init__(self, name, log, process=None, why_not=None):
        self.name, self.log, self.process = name, log, process
        self.why_not = why_not  # why it did not start
        self.status = None if process else 127

    def collected(self):
        """True once its end is collected: from then on its number may be another's."""
        return self.status is not None

    def wait(self):
        if self.status is None:
            self.status = self.process.wait()
        return self.status

    def done(self):
        """Whether it ended, collecting its end if so."""
        if self.status is None and self.process.poll() is not None:
            self.status = self.process.returncode
        return self.status is not None


class Supervisor:
    """What a command started that must not outlive it: jobs (each a process group of its
    own), Xvfb displays, and the Wine prefixes whose wineservers go at the end."""

    def __init__(self):
        self.jobs = []
        self.displays = []
        self.prefixes = []
        self.ending = False

    def start(self, name, command, log, env=None, cwd=None):
        """Starts |command| in a session of its own, its output into |log| (a path, or None
        for /dev/null). A command that cannot be started is a job that failed at once, its
        log saying why."""
        out = open(log, 'wb') if log else subprocess.DEVNULL
        try:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=subprocess.STDOUT, env=env, cwd=cwd,
                                       start_new_session=True)
            job = Job(name, log, process)
        except OSError as error:
            why = '%s did not start: %s: %s' % (name, command[0], error.strerror)
            if log:
                out.write(('dev: %s\n' % why).encode())
            job = Job(name, log, why_not=why)
        finally:
            if log:
                out.close()
        self.jobs.append(job)
        return job

    def start_display(self):
        """An Xvfb display of its own; Xvfb picks the number itself (-displayfd): the first
        whose socket no other X server holds, which two runs starting at once cannot both
        get, and writes it once it accepts connections. Returns DISPLAY's value."""
        read, write = os.pipe()
        try:
            process = subprocess.Popen(
                ['Xvfb', '-displayfd', str(write), '-screen', '0', '1024x768x24',
                 '-nolisten', 'tcp'], pass_fds=(write,), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as error:
            os.close(read)
            os.close(write)
            fail('Xvfb did not start: %s' % error.strerror)
        os.close(write)
        job = Job('Xvfb', None, process)
        self.displays.append(job)
        number = b''
        deadline = time.monotonic() + 5
        with os.fdopen(read, 'rb', buffering=0) as pipe:
            while not number.endswith(b'\n') and time.monotonic() < deadline:
                ready, _, _ = select.select([pipe], [], [], 0.05)
                if ready:
                    chunk = pipe.read(16)
                    if not chunk:
                        break
                    number += chunk
        number = number.strip()
        if not number.isdigit():
            fail('Xvfb did not start')
        return ':' + number.decode()

    def own_prefix(self, prefix):
        """|prefix|'s wineserver, and every Wine program of it, goes at the end."""
        if prefix not in self.prefixes:
            self.prefixes.append(prefix)

    def end(self, grace=5):
        """Ends what is still going: each job with its process group (TERM, so that a test
        may end what it started, then after |grace| seconds KILL), then each prefix's
        wineserver, then each display. Signals only groups whose leader's end is not
        collected (the number is still the leader's, a zombie's too); a signal now changes
        nothing."""
        self.ending = True
        going = [job for job in self.jobs if not job.collected()]
        for number in (signal.SIGTERM, signal.SIGKILL):
            for job in going:
                try:
                    os.killpg(job.process.pid, number)
                except (ProcessLookupError, PermissionError):
                    pass
            deadline = time.monotonic() + grace
            while (number == signal.SIGTERM and time.monotonic() < deadline and
                   live_groups([job.process.pid for job in going])):
                time.sleep(0.05)
        for job in going:
            job.wait()
        for prefix in self.prefixes:
            subprocess.run(['wineserver', '-k'], env=dict(os.environ, WINEPREFIX=prefix),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for display in self.displays:
            if not display.collected():
                display.process.terminate()
                display.wait()


def live_groups(groups):
    """Which of |groups| (process group ids) still have a process that has not ended."""
    found = set()
    for name in os.listdir('/proc'):
        try:
            with open('/proc/%s/stat' % name) as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[0] != 'Z' and int(fields[2]) in groups:
            found.add(int(fields[2]))
    return found


SUPERVISOR = Supervisor()


def on_signal(number, frame):
    # Ended by a signal (a CI time limit, timeout, Ctrl-C, a closed terminal): the exit
    # runs the clean-up as the command's own end does. Once it runs, nothing stops it.
    if not SUPERVISOR.ending:
        raise SystemExit(SIGNAL_STATUS[number])


def handle_signals():
    for number in SIGNAL_STATUS:
        signal.signal(number, on_signal)


# The Wine environment ---------------------------------------------------------------

WINE_VARIABLES = ('WINEPREFIX', 'WINEDEBUG', 'WINEDLLOVERRIDES', 'WINELOADER',
                  'MASSPROP_RUN_32BIT', 'MASSPROP_32BIT_TRIED', 'MASSPROP_NO_32BIT_REASON')


def wine_environment():
    """scripts/wine-env.sh's wine_environment (the one home of whether 32-bit programs
    run here, and of the Wine that starts the programs), taken into this process; a
    32-bit Wine that cannot run where it could ends ./dev, saying why. Returns the Wine
    command."""
    script = ('source "$1" && wine_environment || exit 1; '
              'MASSPROP_WINE_COMMAND="${wine_command[*]}" env -0')
    found = subprocess.run(['bash', '-c', script, 'wine-env',
                            os.path.join(SCRIPTS, 'wine-env.sh')], stdout=subprocess.PIPE)
    if found.returncode != 0:
        raise SystemExit(1)
    env = dict(item.split('=', 1) for item in found.stdout.decode().split('\0') if '=' in item)
    for name in WINE_VARIABLES:
        if name in env:
            os.environ[name] = env[name]
        else:
            os.environ.pop(name, None)
    return env['MASSPROP_WINE_COMMAND'].split()


def runs_32bit():
    return os.environ.get('MASSPROP_RUN_32BIT') == '1'


def under_build(prefix):
    return prefix.startswith(BUILD + '/')


def prefix_check(prefix):
    """A prefix that Wine set up while it had no wine64 is a 32-bit one ("#arch=win32" in
    its system.reg) and cannot run 64-bit programs; the project's own (under build/) is
    made anew, another one is left to its owner."""
    try:
        with open(os.path.join(prefix, 'system.reg'), 'rb') as reg:
            if not any(line.startswith(b'#arch=win32') for line in reg):
                return
    except OSError:
        return
    if under_build(prefix):
        say('%s is a 32-bit-only Wine prefix; making it anew' % prefix)
        wineserver(prefix, '-k')
        shutil.rmtree(prefix, ignore_errors=True)
    else:
        fail('WINEPREFIX=%s is a 32-bit-only prefix, where the 64-bit tests cannot run; '
             'unset WINEPREFIX or point it at a new folder' % prefix)


def wineserver(prefix, *args):
    return subprocess.run(['wineserver', *args], env=dict(os.environ, WINEPREFIX=prefix),
                          stderr=subprocess.DEVNULL).returncode


def wine_stamp():
    try:
        return str(int(os.stat('/usr/share/wine/wine.inf').st_mtime))
    except OSError:
        return 'none'


def read_stamp(prefix):
    # The time stamp file's line ends in CR LF.
    try:
        with open(os.path.join(prefix, '.update-timestamp'), 'rb') as f:
            return f.read().decode(errors='replace').replace('\r', '').replace('\n', '')
    except OSError:
        return None


def prefix_from_template(prefix, wine):
    """A prefix under build/ that does not share the template's files yet becomes a copy
    of it: the shared files linked, the rest (the registry, the .ini files) copied, so that
    what Wine writes in one prefix stays there. The template is set up by Wine once, and
    anew when Wine's wine.inf changes (an upgrade rewrites the libraries in place, which
    linked copies must not do at once)."""
    if not under_build(prefix):
        return
    sample = 'drive_c/windows/system32/kernel32.dll'
    stamp = wine_stamp()
    os.makedirs(BUILD, exist_ok=True)
    with open(WINE_TEMPLATE + '.lock', 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if (read_stamp(WINE_TEMPLATE) != stamp or
                not os.path.exists(os.path.join(WINE_TEMPLATE, sample))):
            shutil.rmtree(WINE_TEMPLATE, ignore_errors=True)
            os.makedirs(WINE_TEMPLATE)
            env = dict(os.environ, WINEPREFIX=WINE_TEMPLATE)
            subprocess.run(wine + ['wineboot', '-i'], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run(['wineserver', '-w'], env=env)
        try:
            if (os.path.samefile(os.path.join(prefix, sample),
                                 os.path.join(WINE_TEMPLATE, sample)) and
                    read_stamp(prefix) == stamp):
                return
        except OSError:
            pass
        wineserver(prefix, '-k')
        shutil.rmtree(prefix, ignore_errors=True)
        for folder, dirs, files in os.walk(WINE_TEMPLATE):
            inside = os.path.relpath(folder, WINE_TEMPLATE)
            there = os.path.normpath(os.path.join(prefix, inside))
            os.makedirs(there, exist_ok=True)
            for name in dirs:
                source = os.path.join(folder, name)
                if os.path.islink(source):
                    os.symlink(os.readlink(source), os.path.join(there, name))
            for name in files:
                source, copy = os.path.join(folder, name), os.path.join(there, name)
                if not os.path.islink(source) and name.endswith(WINE_SHARED_SUFFIXES):
                    os.link(source, copy)
                else:
                    shutil.copy2(source, copy, follow_symlinks=False)


def prefix_setup(prefix, wine):
    """|prefix| set up, with a wineserver that stays until wineserver -k, so that each
    Wine process starts quickly, and its desktop kept (keep_desktop); DISPLAY must be
    set."""
    prefix_check(prefix)
    prefix_from_template(prefix, wine)
    os.makedirs(prefix, exist_ok=True)
    env = dict(os.environ, WINEPREFIX=prefix)
    run(['wineserver', '-p'], env=env)
    # Through the project's own Wine: Debian's wineboot starts the 32-bit loader first.
    # Where 32-bit programs do not run, the prefix's 32-bit half fails, which no 64-bit
    # program minds.
    subprocess.run(wine + ['wineboot', '-i'], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    # A program that crashes must end, not wait at Wine's crash dialog until a timeout.
    subprocess.run(wine + ['reg', 'add', r'HKCU\Software\Wine\WineDbg', '/v',
                           'ShowCrashDialog', '/t', 'REG_DWORD', '/d', '0', '/f'],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    keep_desktop(prefix, wine)


# The desktop's explorer.exe ends when the desktop's last program does, and comes back with
# the next one, which hands it its output: a ctest entry whose program started it would
# then wait, after its program, until the desktop has none left, which in a busy run is
# the run's end. So each prefix keeps a program waiting on its desktop until wineserver -k
# (cmd, on a FIFO that is never written), which brings up the desktop with its output on
# /dev/null; and before each ctest run the desktop of each prefix is looked for, and when
# it is found gone, brought up again so.

def desktops(prefix):
    """The process ids of |prefix|'s desktop (explorer.exe /desktop)."""
    found = []
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            # Wine writes a program's Windows command line over its arguments, with
            # spaces between the words.
            with open('/proc/%s/cmdline' % name, 'rb') as f:
                words = f.read().replace(b'\0', b' ').split()
            if not (words and words[0].lower().endswith(b'explorer.exe') and
                    b'/desktop' in words):
                continue
            with open('/proc/%s/environ' % name, 'rb') as f:
                if ('WINEPREFIX=' + prefix).encode() in f.read().split(b'\0'):
                    found.append(int(name))
        except OSError:
            continue
    return found


LEFT_TO_WINESERVER = []  # what wineserver -k ends, with the prefix's other programs


def keep_desktop(prefix, wine, display=None, timeout=180):
    """Starts |prefix|'s desktop (where it runs already, that explorer.exe ends at once)
    and the program that keeps it, each with every output on /dev/null, and waits until
    the desktop is there. False when it did not come up."""
    env = dict(os.environ, WINEPREFIX=prefix)
    if display:
        env['DISPLAY'] = display
    LEFT_TO_WINESERVER.append(subprocess.Popen(
        wine + ['explorer.exe', '/desktop'], stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env))
    fifo = os.path.join(prefix, 'keep-desktop.fifo')
    if not os.path.exists(fifo):
        os.mkfifo(fifo)
    waiting = os.open(fifo, os.O_RDWR)
    try:
        LEFT_TO_WINESERVER.append(subprocess.Popen(
            wine + ['cmd', '/c', 'pause'], stdin=waiting, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env=env))
    finally:
        os.close(waiting)
    deadline = time.monotonic() + timeout
    while not desktops(prefix):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def ensure_desktops(prefixes, wine, display):
    """Before a ctest run: each prefix's desktop there, or brought up again with its output
    on /dev/null."""
    for prefix in prefixes:
        if desktops(prefix):
            continue
        say('the desktop of %s had ended: started again, its output on /dev/null'
            % relative(prefix))
        if not keep_desktop(prefix, wine, display):
            say('the desktop of %s did not come up again' % relative(prefix))


# The npm packages --------------------------------------------------------------------

def ensure_node_packages(tree):
    """Node.js for Windows and koffi for |tree| (win32 or win64): fetched once from the npm
    registry with npm, kept in build/node/TREE (node.exe, app/node_modules). When they
    cannot be had the tests are skipped and say why (build/node/TREE/unavailable); in CI
    that is an error."""
    node_arch, koffi_arch = ('x64', 'x64') if tree == 'win64' else ('x86', 'ia32')
    packages = ['node-win-%s@%s' % (node_arch, NODE_VERSION), 'koffi@' + KOFFI_VERSION,
                '@koromix/koffi-win32-%s@%s' % (koffi_arch, KOFFI_VERSION)]
    folder = os.path.join(BUILD, 'node', tree)
    modules = os.path.join(folder, 'app', 'node_modules')
    # What the tests look for: each must be there, or the fetch counts as failed.
    needed = [os.path.join(folder, 'node.exe'), os.path.join(modules, 'koffi', 'package.json'),
              os.path.join(modules, '@koromix', 'koffi-win32-' + koffi_arch,
                           'win32_' + koffi_arch, 'koffi.node')]

    def lacking():
        return next((f for f in needed if not os.path.exists(f)), None)

    try:
        with open(os.path.join(folder, 'fetched')) as f:
            if f.read().strip() == ' '.join(packages) and lacking() is None:
                return
    except OSError:
        pass
    shutil.rmtree(folder, ignore_errors=True)
    fetched = os.path.join(folder, 'packages')
    os.makedirs(fetched)
    npm_log = os.path.join(folder, 'npm.log')
    why = None
    if shutil.which('npm') is None:
        why = 'npm is not installed'
    else:
        with open(npm_log, 'wb') as log:
            packed = subprocess.run(['npm', 'pack', '--loglevel=error', '--fetch-retries=1',
                                     *packages], cwd=fetched, stdout=subprocess.DEVNULL,
                                    stderr=log)
        if packed.returncode != 0:
            # npm's first line that says what went wrong, not its code or errno lines.
            with open(npm_log, errors='replace') as log:
                lines = [line[len('npm error '):].rstrip('\n') for line in log
                         if line.startswith('npm error ')]
            lines = [line for line in lines
                     if not re.match(r'(code|syscall|errno) ', line)]
            why = 'npm pack %s failed: %s' % (' '.join(packages), lines[0] if lines else '')
    if why is None:
        koffi_dir = os.path.join(modules, '@koromix', 'koffi-win32-' + koffi_arch)
        os.makedirs(os.path.join(modules, 'koffi'))
        os.makedirs(koffi_dir)

        def unpack(pattern, into, *members, strip=1):
            names = [n for n in sorted(os.listdir(fetched)) if re.fullmatch(pattern, n)]
            return bool(names) and subprocess.run(
                ['tar', '-xzf', os.path.join(fetched, names[0]), '-C', into,
                 '--strip-components=%d' % strip, *members]).returncode == 0

        if not (unpack(r'node-win-%s-.*\.tgz' % node_arch, folder, 'package/bin/node.exe',
                       strip=2) and
                unpack(r'koffi-[0-9].*\.tgz', os.path.join(modules, 'koffi')) and
                unpack(r'koromix-koffi-win32-%s-.*\.tgz' % koffi_arch, koffi_dir)):
            why = 'the packages in %s did not unpack' % fetched
    if why is None and lacking() is not None:
        why = 'the packages in %s hold no %s' % (fetched, os.path.relpath(lacking(), folder))
    if why is not None:
        with open(os.path.join(folder, 'unavailable'), 'w') as f:
            f.write(why + '\n')
        say("no Node.js for the script caller's test (%s): %s" % (tree, why))
        if os.environ.get('CI'):
            fail('CI has the npm registry, and the Node.js test must run there')
        return
    shutil.rmtree(fetched)
    os.remove(npm_log)
    with open(os.path.join(folder, 'fetched'), 'w') as f:
        f.write(' '.join(packages) + '\n')


# ./dev test --------------------------------------------------------------------------

def start_run(name, command, log, env=None):
    job = SUPERVISOR.start(name, command, log, env=env, cwd=TOP)
    print('dev: %s started, its output in %s' % (name, relative(log)), flush=True)
    return job


def run_result(job):
    """The whole log of a run that failed; the fuzz run's last line."""
    if job.wait() != 0:
        with open(job.log, errors='replace') as log:
            sys.stdout.write(log.read())
        sys.stdout.flush()
        say('%s FAILED (exit status %d); log %s' % (job.name, job.status, relative(job.log)))
        return False
    if job.name == 'fuzz':
        with open(job.log, errors='replace') as log:
            done = next((line.rstrip('\n') for line in log if line.startswith('Done ')), '')
        print('dev: fuzz: ' + done, flush=True)
    return True


def fuzz_command(seconds):
    corpus = os.path.join(BUILD, 'fuzz', 'corpus')
    os.makedirs(corpus, exist_ok=True)
    return [os.path.join(BUILD, 'fuzz', 'fuzz', 'analysis_fuzzer'),
            '-max_total_time=%s' % seconds, '-max_len=65000',
            '-artifact_prefix=%s/' % os.path.join(BUILD, 'fuzz'), '-print_final_stats=1',
            corpus, os.path.join(TOP, 'fuzz', 'seeds')]


def ctest(run_name, junit, prefix, display):
    env = dict(os.environ, WINEPREFIX=prefix, DISPLAY=display)
    return ['ctest', '--preset', run_name, '-j', str(WINE_JOBS), '--output-junit', junit], env


def test_all(args):
    """./dev test: the native tests, the fuzz run and the three Wine runs side by side,
    each writing its own log (build/RUN-ctest.log, build/fuzz.log). Each Wine run has a
    prefix, a wineserver and an Xvfb display of its own: windows of one wineserver are not
    seen from another, so each run's floating hosts and desktop searches stay apart from
    the other runs', as RESOURCE_LOCK keeps them apart within a run; and a second prefix
    (the first's name with -alone) for its tests that must have the desktop to themselves
    (massprop_tests_alone). The prefixes are set up while the trees build."""
    repeat = 1
    if args[:1] == ['--repeat']:
        if not re.fullmatch(r'[1-9][0-9]*', args[1] if len(args) > 1 else ''):
            fail('test --repeat N: N is a number of rounds, 1 or more', 2)
        repeat = int(args[1])
    elif args:
        fail('test takes no argument but --repeat N', 2)
    wine = wine_environment()  # a 32-bit Wine that cannot run where it could stops here
    ensure_node_packages('win32')
    ensure_node_packages('win64')
    os.makedirs(BUILD, exist_ok=True)
    base = os.environ['WINEPREFIX']
    prefixes, displays, setups = {}, {}, []
    for name in WINE_RUNS:
        displays[name] = os.environ.get('DISPLAY') or SUPERVISOR.start_display()
        prefixes[name] = base + '-' + name
        for prefix in (prefixes[name], prefixes[name] + '-alone'):
            SUPERVISOR.own_prefix(prefix)
            env = dict(os.environ, WINEPREFIX=prefix, DISPLAY=displays[name])
            setups.append(SUPERVISOR.start(
                prefix, [sys.executable, os.path.abspath(__file__), '--prefix-setup', prefix],
                prefix + '.log', env=env, cwd=TOP))
    SUPERVISOR.own_prefix(WINE_TEMPLATE)
    # The code against .clang-format, beside the rest; its list comes at the end.
    format_check = SUPERVISOR.start('format', [os.path.join(SCRIPTS, 'check-format')],
                                    os.path.join(BUILD, 'format.log'), cwd=TOP)
    build('native')
    # The native tests and the fuzzer keep the processors busy but time nothing (the
    # native tests' clock is the stand-in's): at a lower priority, they leave the
    # processors to the Wine tests' bounds first, which matters on a machine of few cores.
    runs = {'native': start_run(
        'native', ['nice', '-n', '10', 'ctest', '--preset', 'native', '-j', str(JOBS),
                   '--output-junit', os.path.join(BUILD, 'native-ctest.xml')],
        os.path.join(BUILD, 'native-ctest.log'))}
    build('fuzz')
    runs['fuzz'] = start_run('fuzz', ['nice', '-n', '10', *fuzz_command(
        os.environ.get('MASSPROP_FUZZ_SECONDS') or '60')], os.path.join(BUILD, 'fuzz.log'))
    build('win32')
    build('win64')
    # The kit tests build a consumer from the zip itself.
    package(TOP)
    for setup in setups:
        if setup.wait() != 0:
            say('the Wine prefix %s was not set up:' % setup.name)
            with open(setup.log, errors='replace') as log:
                sys.stderr.write(log.read())
            raise SystemExit(1)
    for name in WINE_RUNS:
        ensure_desktops((prefixes[name], prefixes[name] + '-alone'), wine, displays[name])
        command, env = ctest(name, os.path.join(BUILD, name + '-ctest.xml'), prefixes[name],
                             displays[name])
        runs[name] = start_run(name, command, os.path.join(BUILD, name + '-ctest.log'), env)
        if not WINE_SIDE_BY_SIDE:
            runs[name].wait()
    order = ['native', *WINE_RUNS, 'fuzz']
    status = 0
    for name in order:
        runs[name].wait()
    for name in order:
        status |= 0 if run_result(runs[name]) else 1
    # Each run's skips, each with its reason (under CI only the 32-bit runs of a machine
    # that runs none may skip).
    results = []
    for name in ['native', *WINE_RUNS]:
        junit = os.path.join(BUILD, name + '-ctest.xml')
        if subprocess.run([os.path.join(SCRIPTS, 'check-skips'), name, junit]).returncode:
            status = 1
        results.append('%s=%s' % (name, junit))
    # Each run's counts and the slowest entries, from the same files.
    print('dev: the runs:', flush=True)
    if subprocess.run([os.path.join(SCRIPTS, 'run-summary'), '--slowest', '5',
                       *results]).returncode:
        status = 1
    if format_check.wait() != 0:
        with open(format_check.log, errors='replace') as log:
            sys.stderr.write(log.read())
        status = 1
    if repeat > 1 and not repeat_wine_runs(repeat, prefixes, displays, wine):
        status = 1
    return status


def repeat_wine_runs(rounds, prefixes, displays, wine):
    """After the first round of ./dev test, the Wine runs N - 1 times more in the same
    trees, prefixes and displays, each round as the first (side by side, or one after the
    other on few processors); then every entry that failed in at least one round, with how
    often (scripts/failure-counts), from each round's JUnit file, kept as
    build/repeat/RUN.ROUND.xml beside its log."""
    folder = os.path.join(BUILD, 'repeat')
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name in WINE_RUNS:
        shutil.copy(os.path.join(BUILD, name + '-ctest.xml'), os.path.join(folder, name + '.1.xml'))
        shutil.copy(os.path.join(BUILD, name + '-ctest.log'), os.path.join(folder, name + '.1.log'))
    ok = True
    for number in range(2, rounds + 1):
        started = time.monotonic()
        jobs = {}
        for name in WINE_RUNS:
            ensure_desktops((prefixes[name], prefixes[name] + '-alone'), wine, displays[name])
            junit = os.path.join(folder, '%s.%d.xml' % (name, number))
            command, env = ctest(name, junit, prefixes[name], displays[name])
            jobs[name] = SUPERVISOR.start(name, command,
                                          os.path.join(folder, '%s.%d.log' % (name, number)),
                                          env=env, cwd=TOP)
            if not WINE_SIDE_BY_SIDE:
                jobs[name].wait()
        for name in WINE_RUNS:
            jobs[name].wait()
            junit = os.path.join(folder, '%s.%d.xml' % (name, number))
            if subprocess.run([os.path.join(SCRIPTS, 'check-skips'), name, junit],
                              stdout=subprocess.DEVNULL).returncode:
                ok = False
        print('dev: repeat: round %d of %d in %d s: %s' % (
            number, rounds, time.monotonic() - started,
            ''.join('%s %s; ' % (name, 'passed' if jobs[name].status == 0 else 'FAILED')
                    for name in WINE_RUNS)), flush=True)
    counts = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith('.xml'))
    if subprocess.run([os.path.join(SCRIPTS, 'failure-counts'), *counts]).returncode:
        ok = False
    return ok


# The other commands ------------------------------------------------------------------

def fuzz_run(seconds):
    build('fuzz')
    run(fuzz_command(seconds))


def demo():
    """./dev demo: massprop.dll answering the sample host under Wine, as a table; leaves
    nothing running (run-demo.sh waits for the wineserver to end and stops its Xvfb).
    Builds only what the demo runs (the DLL, massprop-query, the sample host, the driver),
    not the test programs, so that a fresh clone shows it in a minute or two. Where 32-bit
    programs do not run, the win64 build's demo: massprop64.dll and 64-bit programs."""
    wine_environment()
    tree = 'win32'
    if not runs_32bit():
        print('demo: the 64-bit demo, since %s' % os.environ['MASSPROP_NO_32BIT_REASON'],
              file=sys.stderr, flush=True)
        tree = 'win64'
        run(['cmake', '--preset', 'win32'], cwd=TOP, quiet=True)  # its 32-bit host
    run(['cmake', '--preset', tree], cwd=TOP, quiet=True)
    run(['cmake', '--build', '--preset', tree, '-j', str(JOBS), '--target', 'massprop-demo'],
        cwd=TOP)
    run([os.path.join(TOP, 'tools', 'demo', 'run-demo.sh'), os.path.join(BUILD, tree)])


def bench(args):
    """./dev bench: the native benchmarks, then the end-to-end ones under Wine (the DLL
    against the sample host, beside floors measured in the same run), for a 32-bit and for
    a 64-bit caller; at the end each row of docs/speed.md beside the row this run printed.
    Arguments go to the native benchmarks (by default five repetitions, pinned to one
    processor); MASSPROP_WINE_BENCH_ARGS ("ROUNDS SECONDS_PER_ROUND") to the Wine ones."""
    build('bench')
    out = os.path.join(BUILD, 'bench', 'output')
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    args = args or ['--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true']
    pin = ['taskset', '-c', str(processors() - 1)] if shutil.which('taskset') else []
    folder = os.path.join(BUILD, 'bench', 'bench')
    for name in sorted(os.listdir(folder)):
        program = os.path.join(folder, name)
        if name.endswith('_bench') and os.access(program, os.X_OK):
            tee([*pin, program, *args], os.path.join(out, name + '.txt'))
    build('win32')
    build('win64')
    wine = wine_environment()
    if not os.environ.get('DISPLAY'):
        os.environ['DISPLAY'] = SUPERVISOR.start_display()
    prefix = os.environ['WINEPREFIX']
    SUPERVISOR.own_prefix(prefix)
    prefix_setup(prefix, wine)
    # Both callers against the 32-bit host, the one the library is made for, where it
    # runs; else the 64-bit caller against the 64-bit host.
    trees, host64 = ('win32', 'win64'), 'sample-host32.exe'
    if not runs_32bit():
        say('the 32-bit benchmarks are skipped: ' + os.environ['MASSPROP_NO_32BIT_REASON'])
        trees, host64 = ('win64',), ''
    for tree in trees:
        folder = os.path.join(BUILD, tree)
        for name in sorted(os.listdir(folder)):
            if not name.endswith('_bench.exe'):
                continue
            print('dev: ' + os.path.join(folder, name), flush=True)
            env = dict(os.environ, MASSPROP_SAMPLE_HOST=host64 if tree == 'win64' else '')
            tee([*wine, os.path.join(folder, name),
                 *os.environ.get('MASSPROP_WINE_BENCH_ARGS', '').split()],
                os.path.join(out, '%s-%s.txt' % (tree, name[:-len('.exe')])), env=env)
    try:
        load = ' '.join(open('/proc/loadavg').read().split()[:3])
    except OSError:
        load = 'unknown'
    print("\ndev: docs/speed.md's rows, each with this run's under it (load average now: "
          "%s)" % load, flush=True)
    texts = sorted(os.path.join(out, f) for f in os.listdir(out) if f.endswith('.txt'))
    run([os.path.join(TOP, 'bench', 'beside-the-page'), os.path.join(TOP, 'docs', 'speed.md'),
         *texts])


def tee(command, path, env=None):
    """Runs |command|, its output both shown and kept in |path|; a failure ends ./dev."""
    with open(path, 'wb') as kept:
        process = subprocess.Popen(command, stdout=subprocess.PIPE, env=env)
        for chunk in iter(lambda: process.stdout.read1(65536), b''):
            sys.stdout.buffer.write(chunk)
            sys.stdout.buffer.flush()
            kept.write(chunk)
        if process.wait() != 0:
            raise SystemExit(process.returncode)


# The kit -----------------------------------------------------------------------------

def git_checkout(root=TOP):
    """Whether |root| is a git checkout of its own: one unpacked from a source archive
    inside another checkout is not, though git would answer for the outer one."""
    found = subprocess.run(['git', '-C', root, 'rev-parse', '--show-toplevel'],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return (found.returncode == 0 and
            os.path.realpath(found.stdout.decode().strip()) == os.path.realpath(root))


def commit_time(root=TOP):
    found = subprocess.run(['git', '-C', root, 'log', '-1', '--format=%ct'],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return found.stdout.decode().strip() if found.returncode == 0 else ''


def kit_time():
    """The kit's time: SOURCE_DATE_EPOCH when it is set, else the commit's time, so that
    the same commit gives the same bytes (the stripped PE headers and the zip's entries
    carry it); outside a git tree, now, which a release must not be made with."""
    if os.environ.get('SOURCE_DATE_EPOCH'):
        return os.environ['SOURCE_DATE_EPOCH']
    if git_checkout() and commit_time():
        return commit_time()
    say("no commit to take the kit's time from, so the kit is stamped now; set "
        'SOURCE_DATE_EPOCH for a reproducible one')
    return str(int(time.time()))


def crlf_text(path):
    """Each line of |path| ends in CR LF, once."""
    with open(path, 'rb') as f:
        lines = f.read().split(b'\n')
    ends = [line.rstrip(b'\r') + b'\r' for line in lines[:-1]]
    if lines[-1]:
        ends.append(lines[-1].rstrip(b'\r') + b'\r')
    else:
        ends.append(b'')
    with open(path, 'wb') as f:
        f.write(b'\n'.join(ends))


def files_under(folder):
    """Every file under |folder|, as paths relative to it, sorted as bytes."""
    found = []
    for here, _, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(here, f), folder) for f in files]
    return sorted(found, key=os.fsencode)


def sha256_lines(folder, names):
    lines = []
    for name in names:
        with open(os.path.join(folder, name), 'rb') as f:
            lines.append('%s  %s\n' % (hashlib.sha256(f.read()).hexdigest(), name))
    return ''.join(lines)


def package(root, notices=True, epoch=None):
    """The installed kit of ROOT/build/win32 and ROOT/build/win64 (bin/ include/ lib/
    examples/ docs/, stripped; the 64-bit files are named massprop64; the kit's README,
    LICENSE.txt, the notices, the changelog and SHA256SUMS.txt) in one zip,
    ROOT/build/massprop-VERSION-windows.zip, and beside it ROOT/build/SHA256SUMS (the zip's
    line and every file of the kit's). The version is the build's label: project()'s, with
    +dev when the tree is no release (cmake/massprop_version.cmake). The text a Windows
    user opens has CR LF line ends. Every file gets the kit's time and a fixed mode, and
    the zip sorted entries without extra fields. Then, unless not |notices|, the
    third-party code in the binaries against the notices."""
    epoch = epoch or kit_time()
    build_dir = os.path.join(root, 'build')
    with open(os.path.join(build_dir, 'win32', 'CMakeCache.txt'), errors='replace') as cache:
        version = next(line.split('=', 1)[1].strip() for line in cache
                       if line.startswith('MASSPROP_VERSION_LABEL:INTERNAL='))
    name = 'massprop-%s-windows' % version
    stage = os.path.join(build_dir, 'package')
    kit = os.path.join(stage, name)
    zip_path = os.path.join(build_dir, name + '.zip')
    shutil.rmtree(stage, ignore_errors=True)
    for path in (zip_path, os.path.join(build_dir, 'SHA256SUMS')):
        if os.path.exists(path):
            os.remove(path)
    # The strip stamps each PE header with SOURCE_DATE_EPOCH.
    env = dict(os.environ, SOURCE_DATE_EPOCH=epoch)
    for tree in ('win32', 'win64'):
        run(['cmake', '--install', os.path.join(build_dir, tree), '--prefix', kit, '--strip'],
            env=env, quiet=True)
    # The README, the documents, the licence, the notices, the changelog and the samples
    # as Windows tools read them (the VBA editor imports only CR LF); .gitattributes gives
    # some samples CR LF already, and they stay as they are. The header, the module
    # definitions and the packages' files stay as they are, for compilers and build tools.
    texts = [os.path.join(kit, f) for f in
             ('README.md', 'LICENSE.txt', 'THIRD-PARTY-NOTICES.txt', 'CHANGELOG.md')]
    for folder in ('examples', 'docs'):
        texts += [os.path.join(kit, folder, f)
                  for f in sorted(os.listdir(os.path.join(kit, folder)))]
    for text in texts:
        crlf_text(text)
    # The checksums are those of the final bytes, and the list gets CR LF after them.
    listed = [f for f in files_under(kit) if f != 'SHA256SUMS.txt']
    with open(os.path.join(kit, 'SHA256SUMS.txt'), 'w') as sums:
        sums.write(sha256_lines(kit, listed))
    crlf_text(os.path.join(kit, 'SHA256SUMS.txt'))
    for here, dirs, files in os.walk(stage):
        for d in dirs:
            os.chmod(os.path.join(here, d), 0o755)
        for f in files:
            os.chmod(os.path.join(here, f), 0o644)
    stamp = int(epoch)
    for here, dirs, files in os.walk(stage):
        for entry in dirs + files:
            os.utime(os.path.join(here, entry), (stamp, stamp), follow_symlinks=False)
    os.utime(stage, (stamp, stamp))
    # zip writes local times: in UTC they are the same wherever the kit is made.
    entries = [os.path.join(name, f) for f in files_under(kit)]
    zipped = subprocess.run(['zip', '-q', '-X', '-D', zip_path, '-@'], cwd=stage,
                            input=''.join(e + '\n' for e in entries).encode(),
                            env=dict(os.environ, TZ='UTC'))
    if zipped.returncode != 0:
        raise SystemExit(zipped.returncode)
    with open(os.path.join(build_dir, 'SHA256SUMS'), 'w') as sums:
        sums.write(sha256_lines(build_dir, [name + '.zip']) + sha256_lines(stage, entries))
    print('dev: made %s and %s' % (zip_path, os.path.join(build_dir, 'SHA256SUMS')), flush=True)
    if not notices:
        return
    # What third-party code each binary holds, by its link map, against the notices.
    print("dev: third-party code in the kit's binaries, by their link maps:", flush=True)
    maps = [os.path.join(build_dir, 'win32', f + '.map')
            for f in ('massprop.dll', 'massprop-query.exe', 'sample-host.exe')]
    maps += [os.path.join(build_dir, 'win64', f + '.map')
             for f in ('massprop64.dll', 'massprop-query64.exe', 'sample-host64.exe')]
    parts = subprocess.run([os.path.join(SCRIPTS, 'third-party-parts.sh'),
                            os.path.join(root, 'THIRD-PARTY-NOTICES.txt'), *maps],
                           stdout=subprocess.PIPE)
    for line in parts.stdout.decode(errors='replace').splitlines():
        print('  ' + line)
    sys.stdout.flush()
    if parts.returncode != 0:
        fail('THIRD-PARTY-NOTICES.txt does not match the binaries (above)')


def kit_build(folder, epoch):
    """The kit of the sources in |folder| (a copy of the commit), with only the targets the
    kit holds: one of ./dev reproduce's builds."""
    targets = ['--target', 'massprop', 'massprop-query', 'sample-host']
    for tree in ('win32', 'win64'):
        run(['cmake', '--preset', tree, '-DMASSPROP_TESTS=OFF'], cwd=folder)
        run(['cmake', '--build', '--preset', tree, '-j', str(JOBS), *targets], cwd=folder)
    package(folder, notices=False, epoch=epoch)


def reproduce():
    """./dev reproduce: the kit built anew twice from the commit, each time from its own
    copy of the sources (git archive) in a folder of another name and depth, side by side,
    with only the targets the kit holds; then both zips and every file in them must be the
    same, byte for byte. When the work tree has no changes against the commit, the kit of
    the tree's own build (./dev package), made beside them, must be the same too."""
    epoch = commit_time() if git_checkout() else ''
    if not epoch:
        fail('reproduce builds the kit from the commit, and %s is no git checkout of its '
             "own (a source archive's tree): run it in a clone" % TOP)
    work = os.path.join(BUILD, 'reproduce')
    shutil.rmtree(work, ignore_errors=True)
    jobs, folders = [], []
    this = [sys.executable, os.path.abspath(__file__)]
    for folder in (os.path.join(work, 'first', 'massprop'),
                   os.path.join(work, 'second-build', 'of', 'massprop')):
        os.makedirs(folder)
        archive = subprocess.Popen(['git', '-C', TOP, 'archive', 'HEAD'], stdout=subprocess.PIPE)
        untar = subprocess.run(['tar', '-x', '-C', folder], stdin=archive.stdout)
        archive.stdout.close()
        if archive.wait() != 0 or untar.returncode != 0:
            fail('reproduce: the commit could not be copied into ' + folder)
        print('dev: reproduce: building the kit in %s at %s' % (
            folder, time.strftime('%H:%M:%S', time.gmtime())), flush=True)
        jobs.append(SUPERVISOR.start(folder, [*this, '--kit-build', folder, epoch],
                                     folder + '.log', cwd=folder))
        folders.append(folder)
    if subprocess.run(['git', '-C', TOP, 'diff', '--quiet', 'HEAD', '--']).returncode == 0:
        jobs.append(SUPERVISOR.start(TOP, [*this, '--own-kit', epoch],
                                     os.path.join(work, 'own.log'), cwd=TOP))
        folders.append(TOP)
    else:
        print("dev: reproduce: the work tree has changes, so its own build is not compared",
              flush=True)
    for job, folder in zip(jobs, folders):
        if job.wait() != 0:
            say('reproduce: the kit of %s was not made:' % folder)
            with open(job.log, errors='replace') as log:
                sys.stderr.write(log.read())
            raise SystemExit(1)
    first = os.path.join(folders[0], 'build')
    name = next(f for f in os.listdir(os.path.join(first, 'package'))
                if f.startswith('massprop-'))
    status = 0
    for other in folders[1:]:
        other_build = os.path.join(other, 'build')
        if subprocess.run(['diff', '-r', os.path.join(first, 'package'),
                           os.path.join(other_build, 'package')],
                          stdout=subprocess.DEVNULL).returncode != 0:
            say('reproduce: the kits of %s and %s differ:' % (folders[0], other))
            subprocess.run(['diff', '-r', '-q', os.path.join(first, 'package'),
                            os.path.join(other_build, 'package')], stdout=sys.stderr)
            status = 1
        for f in (name + '.zip', 'SHA256SUMS'):
            if subprocess.run(['cmp', '-s', os.path.join(first, f),
                               os.path.join(other_build, f)]).returncode != 0:
                say('reproduce: %s.zip or SHA256SUMS of %s and %s differ'
                    % (name, folders[0], other))
                status = 1
                break
    if status == 0:
        with open(os.path.join(first, name + '.zip'), 'rb') as f:
            digest = hashlib.sha256(f.read()).hexdigest()[:16]
        print('dev: reproduce: %d builds, the same %s.zip (%s...) and the same %d files in it'
              % (len(folders), name, digest,
                 len(files_under(os.path.join(first, 'package', name)))), flush=True)
        shutil.rmtree(work)
    return status


def main(argv):
    handle_signals()
    command, args = (argv[0] if argv else 'help'), argv[1:]
    try:
        if command == '--prefix-setup':  # one prefix of ./dev test, set up beside the builds
            prefix_setup(args[0], wine_environment())
        elif command == '--kit-build':  # one build of ./dev reproduce
            kit_build(args[0], args[1])
        elif command == '--own-kit':  # the tree's own kit, for ./dev reproduce
            build('win32')
            build('win64')
            package(TOP, notices=False, epoch=args[0])
        elif command == 'build':
            ensure_node_packages('win32')
            ensure_node_packages('win64')
            for preset in ('native', 'win32', 'win64'):
                build(preset)
        elif command == 'test':
            return test_all(args)
        elif command == 'bench':
            bench(args)
        elif command == 'fuzz':
            fuzz_run(args[0] if args else '600')
        elif command == 'demo':
            demo()
        elif command == 'package':
            build('win32')
            build('win64')
            package(TOP)
        elif command == 'reproduce':
            return reproduce()
        elif command == 'format':
            run([os.path.join(SCRIPTS, 'check-format'), '--fix'])
        elif command in ('help', '-h', '--help'):
            sys.stdout.write(USAGE)
        else:
            say("unknown command '%s'" % command)
            sys.stderr.write(USAGE)
            return 2
        return 0
    finally:
        SUPERVISOR.end()


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
