"""What bench/run's measurements share: the bench (its options, the programs of its build, a work
folder, and the processes and tmux servers started, all ended with it), a figure of the table,
the table itself, and a few readings of /proc."""
import glob
import os
import shutil
import signal
import subprocess
import tempfile
import time


class Failed(Exception):
    """A measurement that could not be taken; bench/run says why and ends."""


class Figure:
    """One row of the table: its label, its target ("< 20", "<= 16" or "" for none), its unit
    ("ms", "us", "KB", "B", "% core" or "" for a count) and the values of every run."""

    def __init__(self, label, target, unit, values):
        self.label, self.target, self.unit = label, target, unit
        self.values = [float(value) for value in values]

    @staticmethod
    def parse(line):
        """A figure from a line "label|target|unit|values", as bench/web.py prints them."""
        label, target, unit, values = line.rstrip("\n").split("|", 3)
        return Figure(label, target, unit, values.split())


class Bench:
    """The build's programs, the runs and idle seconds asked for, and a work folder. Everything
    started through start() or tmux() is ended, newest first, and the folder removed by close()."""

    def __init__(self, root, build, runs, idle_seconds):
        self.root, self.build = root, build
        self.runs, self.idle_seconds = runs, idle_seconds
        self.work = tempfile.mkdtemp(prefix="korvane-bench.", dir="/tmp")
        self._processes = []
        self._tmux_sockets = []

    def program(self, path):
        """A program of the build, by its path there ("app/korvane")."""
        return os.path.join(self.build, path)

    def start(self, argv, **popen):
        """Starts a process in the work folder (unless cwd says otherwise) that close() ends."""
        popen.setdefault("cwd", self.work)
        process = subprocess.Popen(argv, **popen)
        self._processes.append(process)
        return process

    def tmux(self, socket):
        """Names a private tmux server (tmux -L socket) that close() ends."""
        self._tmux_sockets.append(socket)
        return socket

    def close(self):
        for socket in self._tmux_sockets:
            subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)
        # Newest first: each window goes before its X server.
        for process in reversed(self._processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
        for process in reversed(self._processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def until(seconds, done, what):
    """Retries done() every 20 ms until it holds; Failed naming what after the seconds."""
    deadline = time.monotonic() + seconds
    while not done():
        if time.monotonic() > deadline:
            raise Failed(what)
        time.sleep(0.02)


def cpu_ns(pid):
    """CPU time of every thread of a process, in nanoseconds."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        with open(path) as file:
            total += int(file.read().split()[0])
    return total


def wakeups(pid):
    """Context switches of every thread of a process: each one is a wake-up."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/status"):
        with open(path) as file:
            for line in file:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def reading_a_pipe(pid):
    """Whether the process sleeps in a read of a pipe (where the kernel names the wait), or at
    least sleeps (where it does not)."""
    with open(f"/proc/{pid}/stat") as file:
        sleeping = file.read().rsplit(")", 1)[1].split()[0] == "S"
    with open(f"/proc/{pid}/wchan") as file:
        wait = file.read()
    return sleeping and (wait in ("", "0") or "pipe_read" in wait)


def peak_kb(pid):
    """The process's peak resident memory (VmHWM) so far."""
    with open(f"/proc/{pid}/status") as file:
        for line in file:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise Failed(f"no VmHWM for process {pid}")


def _shown(value, unit):
    if unit == "KB":
        return f"{value / 1024:.1f} MB"
    if unit == "% core":
        return f"{value:.3f} %"
    if unit == "ms":
        return f"{value:.1f} ms"
    if unit == "us":
        return f"{value:.0f} us"
    if unit == "B":
        return f"{int(value)} B"
    if unit == "x":
        return f"{value:.2f} x"
    if unit == "%":
        return f"{value:.1f} %"
    return f"{int(value)}"


def table(figures):
    """The table's lines: each figure's median, smallest and largest value, its target and whether
    the median meets it."""
    lines = ["| Figure | Target | Median | Min | Max | Met |", "|---|---|---|---|---|---|"]
    for figure in figures:
        values = sorted(figure.values)
        middle = len(values) // 2
        median = values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2
        goal, met = "-", "-"
        if figure.target:
            relation, bound = figure.target.split()
            goal = f"{relation} {_shown(float(bound), figure.unit)}"
            if figure.target == "< 0.1":
                goal = "< 0.1 %"
            if relation in ("<", "<="):
                holds = median < float(bound) if relation == "<" else median <= float(bound)
                met = "yes" if holds else "NO"
        lines.append(f"| {figure.label} | {goal} | {_shown(median, figure.unit)} | "
                     f"{_shown(values[0], figure.unit)} | {_shown(values[-1], figure.unit)} | "
                     f"{met} |")
    return lines
