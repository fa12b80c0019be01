#!/usr/bin/env python3
"""scripts/dev.py's supervision, where it went wrong before: a signal that ends ./dev test
leaves no wineserver, Xvfb or program behind; a process whose end was collected is never
signalled again, since its number may be another's by then; a run or a display that did
not start fails, saying why, and ends nothing else; a prefix's desktop found gone comes
back with its output on /dev/null, so that no test's output is held by it."""
import contextlib
import io
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPTS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, SCRIPTS)
sys.dont_write_bytecode = True  # nothing written into the source tree
import dev  # noqa: E402


def gone(pid):
    """True when |pid| runs no more (a zombie has ended too)."""
    try:
        with open('/proc/%d/stat' % pid) as stat:
            return stat.read().rsplit(')', 1)[1].split()[0] == 'Z'
    except OSError:
        return True


def processes(prefix, servers):
    """The processes of |prefix|: its wineservers (wineserver64 too) when |servers|, else
    every other one (its desktop, what keeps it, its programs)."""
    found = []
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open('/proc/%s/comm' % name) as comm:
                if comm.read().startswith('wineserver') != servers:
                    continue
            with open('/proc/%s/environ' % name, 'rb') as environ:
                if ('WINEPREFIX=' + prefix).encode() in environ.read().split(b'\0'):
                    found.append(int(name))
        except OSError:
            continue
    return found


def wineservers(prefix):
    """The wineservers of |prefix|."""
    return processes(prefix, True)


def programs(prefix):
    """The processes of |prefix| but its wineserver."""
    return processes(prefix, False)


def wait_for(check, seconds):
    deadline = time.monotonic() + seconds
    while not check():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


# A command's session as ./dev test has one: a display, a prefix's wineserver, and a run
# whose programs run in its process group; each writes its process ids into the folder.
SESSION = r'''
import os, subprocess, sys
sys.path.insert(0, sys.argv[1])
sys.dont_write_bytecode = True
import dev
folder = sys.argv[2]
dev.handle_signals()
try:
    display = dev.SUPERVISOR.start_display()
    prefix = os.path.join(folder, 'prefix')
    os.makedirs(prefix)
    dev.SUPERVISOR.own_prefix(prefix)
    # Without a registry it says so on leaving: not this test's matter.
    subprocess.run(['wineserver', '-p'], env=dict(os.environ, WINEPREFIX=prefix),
                   stderr=subprocess.DEVNULL, check=True)
    run = dev.SUPERVISOR.start(
        'run', ['sh', '-c', 'sleep 600 & echo $! >"$0/programs"; '
                'sleep 600 & echo $! >>"$0/programs"; touch "$0/ready"; wait', folder],
        os.path.join(folder, 'run.log'))
    with open(os.path.join(folder, 'pids'), 'w') as pids:
        pids.write('%d %d\n' % (dev.SUPERVISOR.displays[0].process.pid, run.process.pid))
    run.wait()
finally:
    dev.SUPERVISOR.end()
'''


class SignalEndsTheRun(unittest.TestCase):
    def test_each_signal_leaves_nothing_running(self):
        for number, status in dev.SIGNAL_STATUS.items():
            with self.subTest(signal=signal.Signals(number).name), \
                    tempfile.TemporaryDirectory() as folder:
                session = subprocess.Popen([sys.executable, '-c', SESSION, SCRIPTS, folder])
                try:
                    self.assertTrue(wait_for(
                        lambda: os.path.exists(os.path.join(folder, 'ready')) and
                        os.path.exists(os.path.join(folder, 'pids')), 180), 'never ready')
                    prefix = os.path.join(folder, 'prefix')
                    servers = wineservers(prefix)
                    self.assertTrue(servers, 'no wineserver of the prefix to end')
                    with open(os.path.join(folder, 'pids')) as f:
                        display, leader = map(int, f.read().split())
                    with open(os.path.join(folder, 'programs')) as f:
                        programs = [int(p) for p in f.read().split()]
                    session.send_signal(number)
                    self.assertEqual(session.wait(180), status)
                    everything = [display, leader, *programs, *servers]
                    self.assertTrue(wait_for(lambda: all(map(gone, everything)), 60),
                                    'still running: %s' %
                                    [p for p in everything if not gone(p)])
                    self.assertEqual(wineservers(prefix), [])
                finally:
                    if session.poll() is None:  # a check failed before the signal
                        session.terminate()
                        session.wait(180)


class ProcessIdReused(unittest.TestCase):
    def test_only_jobs_still_running_are_signalled(self):
        supervisor = dev.Supervisor()
        ended = supervisor.start('ended', ['true'], None)
        polled = supervisor.start('polled', ['true'], None)
        self.assertEqual(ended.wait(), 0)
        self.assertTrue(wait_for(polled.done, 60))
        # The kernel hands the numbers of both to new processes: here, another suite's.
        others = [subprocess.Popen(['sleep', '600'], start_new_session=True) for _ in range(2)]
        ended.process.pid, polled.process.pid = others[0].pid, others[1].pid
        going = supervisor.start('going', ['sleep', '600'], None)
        try:
            supervisor.end()
            for other in others:
                self.assertIsNone(other.poll(), "another's process was signalled")
            self.assertLess(going.status, 0)
        finally:
            for other in others:
                other.kill()
                other.wait()


class JobThatOutlivesTerm(unittest.TestCase):
    def test_a_group_that_ignores_term_is_killed_after_the_grace(self):
        supervisor = dev.Supervisor()
        with tempfile.TemporaryDirectory() as folder:
            ready = os.path.join(folder, 'ready')
            stubborn = supervisor.start(
                'stubborn', ['sh', '-c', 'trap "" TERM; sleep 600 & touch "$0"; wait', ready],
                None)
            self.assertTrue(wait_for(lambda: os.path.exists(ready), 180), 'never ready')
            supervisor.end(grace=0.5)
        self.assertEqual(stubborn.status, -signal.SIGKILL)
        self.assertEqual(dev.live_groups([stubborn.process.pid]), set())


class RunThatDidNotStart(unittest.TestCase):
    def test_a_run_that_did_not_start_fails_saying_why(self):
        with tempfile.TemporaryDirectory() as folder:
            supervisor = dev.Supervisor()
            going = supervisor.start('going', ['sleep', '600'], None)
            log = os.path.join(folder, 'win32-ctest.log')
            missing = supervisor.start('win32', [os.path.join(folder, 'no-ctest')], log)
            self.assertEqual(missing.wait(), 127)
            with open(log) as f:
                self.assertIn('win32 did not start: ', f.read())
            out, err = io.StringIO(), io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                self.assertFalse(dev.run_result(missing))
            self.assertIn('win32 did not start', out.getvalue())
            self.assertIn('dev: win32 FAILED (exit status 127)', err.getvalue())
            supervisor.end()
            self.assertLess(going.status, 0)

    def test_a_display_that_did_not_start_ends_the_command(self):
        with tempfile.TemporaryDirectory() as folder:
            xvfb = os.path.join(folder, 'Xvfb')
            with open(xvfb, 'w') as f:
                f.write('#!/bin/sh\nexit 1\n')
            os.chmod(xvfb, 0o755)
            supervisor = dev.Supervisor()
            path = os.environ['PATH']
            os.environ['PATH'] = folder + os.pathsep + path
            err = io.StringIO()
            try:
                with contextlib.redirect_stderr(err), self.assertRaises(SystemExit) as ended:
                    supervisor.start_display()
            finally:
                os.environ['PATH'] = path
            self.assertEqual(ended.exception.code, 1)
            self.assertIn('dev: Xvfb did not start', err.getvalue())
            supervisor.end()


class DesktopFoundGone(unittest.TestCase):
    def test_the_desktop_comes_back_with_its_output_on_dev_null(self):
        wine = dev.wine_environment()
        supervisor = dev.Supervisor()
        with tempfile.TemporaryDirectory() as folder:
            prefix = os.path.join(folder, 'prefix')
            supervisor.own_prefix(prefix)
            display = supervisor.start_display()
            os.environ['DISPLAY'] = display
            try:
                dev.prefix_setup(prefix, wine)
                first = dev.desktops(prefix)
                self.assertTrue(first, 'no desktop after the set-up')
                # The desktop and every program of the prefix with it: one left (the
                # keeper) may bring a desktop up again by itself, before the check below
                # finds it gone.
                for pid in programs(prefix):
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except OSError:
                        pass
                self.assertTrue(wait_for(lambda: not programs(prefix), 60))
                # What a test's program would hand a desktop it started: a pipe.
                read, write = os.pipe()
                saved = os.dup(1)
                try:
                    with contextlib.redirect_stderr(io.StringIO()) as err:
                        os.dup2(write, 1)
                        dev.ensure_desktops([prefix], wine, display)
                finally:
                    os.dup2(saved, 1)
                    for fd in (saved, write, read):
                        os.close(fd)
                self.assertIn('had ended: started again', err.getvalue())
                again = dev.desktops(prefix)
                self.assertTrue(again, 'the desktop did not come back')
                for pid in again:
                    for fd in ('1', '2'):
                        self.assertEqual(os.readlink('/proc/%d/fd/%s' % (pid, fd)),
                                         '/dev/null', 'the desktop holds fd %s' % fd)
            finally:
                supervisor.end()
                del os.environ['DISPLAY']


if __name__ == '__main__':
    # Ended as ./dev ends a run (TERM to its process group), each test ends what it started.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(143))
    unittest.main(verbosity=2)
