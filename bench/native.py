"""The native programs' figures: the terminal program's start-up, traffic and peak memory on a
pseudo terminal of bench/run's own (korvane-bench-pty), the window's start-up in Xvfb
(korvane-bench-xstart), korvane-replay's start-up, memory and CPU per design pass
(korvane-bench-time), and the idle CPU and wake-ups of all of them waiting at once (the terminal
program in tmux, the window in Xvfb, korvane-replay on a pipe)."""
import hashlib
import os
import subprocess
import sys
import time

from bench import Failed, Figure, cpu_ns, peak_kb, reading_a_pipe, until, wakeups

# The same full design pass in either front end: menu 3 with its graph, back to the menu.
DESIGN_PASS_KEYS = "3WOOFER\n0.4\n2\n30\n1.9447\n30.37\n"
# The throughput script's pass: menu 3 with its graph, then menu 4 whose search runs to 99.05.
REPLAY_PASS_KEYS = "3WOOFER\n0.4\n2\n30\n1.9447\n30.37\n x4WOOFER\n0.5\n1\n30\n0.5\nnnn"
REPLAY_PASSES = 1000


def echoed(keys):
    """Plan steps that type each key alone and mark its echo."""
    steps = []
    for key in keys:
        steps += [("type", key), ("reply",), ("mark", "echo")]
    return steps


# korvane-bench-pty's plan: the title, a menu 3 pass typed key by key (each echoed key, the
# graph, the closing choice), the menu drawn again, a menu 4 pass, the peak memory.
TERMINAL_PLAN = [
    ("until", "REV  2.06"), ("mark", "title"),
    ("type", "x"), ("until", "ENTER SELECTION"), ("mark", "menu"),
    ("type", "3"), ("reply",), ("mark", "dialogue"),
    *echoed("WOOFER"),
    ("type", "\r"), ("reply",), ("mark", "enter"),
    *echoed("0.4"),
    ("type", "\r2\r30\r1.9447\r30.37\r"), ("until", "HZ."), ("mark", "graph"),
    ("type", " "), ("until", "MAIN MENU."), ("mark", "choice"),
    ("type", "x"), ("until", "ENTER SELECTION"), ("mark", "menu-after"),
    ("type", "4WOOFER\r0.5\r1\r30\r0.5\r"), ("until", "(Y/N)"), ("mark", "sealed"),
    ("type", "nnn"), ("until", "ENTER SELECTION"), ("mark", "sealed-end"),
    ("hwm", "peak"),
    ("type", "9"),
]


def plan_text(plan):
    """The plan in korvane-bench-pty's lines, keys escaped as it reads them."""
    escapes = {"\\": "\\\\", "\r": "\\r", "\n": "\\n", "\x1b": "\\e", " ": "\\x20"}
    lines = []
    for verb, *argument in plan:
        text = "".join(escapes.get(c, c) for c in argument[0]) if argument else ""
        lines.append(f"{verb} {text}".rstrip())
    return "\n".join(lines) + "\n"


def without(*names):
    """The environment without these variables."""
    return {name: value for name, value in os.environ.items() if name not in names}


def pty_runs(bench):
    """The plan's output lines "NAME FIELDS..." of each run after a first that warms the caches."""
    plan = os.path.join(bench.work, "terminal.plan")
    with open(plan, "w") as file:
        file.write(plan_text(TERMINAL_PLAN))
    env = without("DISPLAY", "WAYLAND_DISPLAY")
    env["TERM"] = "xterm-256color"
    runs = []
    for run in range(bench.runs + 1):
        out = subprocess.run([bench.program("bench/korvane-bench-pty"), plan, "--",
                              bench.program("app/korvane")], cwd=bench.work, env=env,
                             check=True, capture_output=True, text=True).stdout
        if run > 0:
            runs.append([line.split() for line in out.splitlines()])
    return runs


def mark_values(runs, mark, field):
    """The field (1 the first after the name) of every line of that mark, every run."""
    return [line[field] for run in runs for line in run if line[0] == mark]


def mark_worst(runs, mark, field):
    """The largest of that field over a run's lines of that mark, every run."""
    return [max(float(line[field]) for line in run if line[0] == mark) for run in runs]


class Xvfb:
    """An X server of its own display number with its frame buffer in a file, for one window."""

    def __init__(self, bench, name, screen="1024x768"):
        self.folder = os.path.join(bench.work, f"fb{name}")
        os.mkdir(self.folder)
        self.frame_buffer = os.path.join(self.folder, "Xvfb_screen0")
        reader, writer = os.pipe()
        with open(os.path.join(bench.work, f"xvfb{name}.log"), "w") as log:
            self.process = bench.start(["Xvfb", "-displayfd", str(writer), "-screen", "0",
                                        f"{screen}x24", "-br", "-nolisten", "tcp", "-fbdir",
                                        self.folder], pass_fds=[writer], stderr=log)
        os.close(writer)
        with os.fdopen(reader) as numbers:
            number = numbers.readline().strip()  # the whole line, then the pipe may close
        if not number:
            raise Failed("Xvfb did not start")
        self.display = f":{number}"
        until(10, lambda: os.path.exists(self.frame_buffer) and os.path.getsize(self.frame_buffer),
              "no Xvfb frame buffer")

    def stop(self):
        """Ends the server before the bench does."""
        self.process.terminate()
        self.process.wait()

    def env(self):
        env = without("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")
        env["DISPLAY"] = self.display
        return env

    def frame(self):
        with open(self.frame_buffer, "rb") as file:
            return hashlib.md5(file.read()).digest()

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env(), check=True,
                              capture_output=True, text=True).stdout


class Window:
    """korvane's window on an Xvfb, focused, answering keys typed with xdotool."""

    def __init__(self, bench, xvfb, name):
        self.xvfb = xvfb
        with open(os.path.join(bench.work, f"window{name}.log"), "a") as log:
            self.process = bench.start([bench.program("app/korvane"), "--window"],
                                       env=xvfb.env(), stderr=log)
        window = xvfb.xdotool("search", "--sync", "--name", "^KORVANE$").split()[0]
        xvfb.xdotool("windowfocus", "--sync", window)
        time.sleep(0.3)

    def type(self, text):
        """Types into the window and waits until the picture has changed and settled."""
        before = self.xvfb.frame()
        self.xvfb.xdotool("type", "--delay", "15", "--", text)
        until(10, lambda: self.xvfb.frame() != before, "the window did not react")
        time.sleep(0.3)

    def to_menu(self):
        for keys in ("x", DESIGN_PASS_KEYS, " ", "x"):
            self.type(keys)

    def to_answer(self):
        self.type("3WO")


class TmuxTerminal:
    """korvane in a private tmux server of 80 x 25, without a display."""

    def __init__(self, bench, name):
        self.socket = bench.tmux(f"korvane-bench-{os.getpid()}-{name}")
        korvane = bench.program("app/korvane")
        pid = subprocess.run(
            ["tmux", "-L", self.socket, "-f", "/dev/null", "new-session", "-d", "-s", "bench",
             "-x", "80", "-y", "25", "-P", "-F", "#{pane_pid}",
             f"cd '{bench.work}' && exec '{korvane}'"],
            env=without("DISPLAY", "WAYLAND_DISPLAY", "TMUX"), check=True, capture_output=True,
            text=True).stdout
        self.pid = int(pid)
        self.wait_for("REV  2.06", "no title in tmux")

    def shows(self, text):
        return text in subprocess.run(["tmux", "-L", self.socket, "capture-pane", "-p", "-t",
                                       "bench"], capture_output=True, text=True).stdout

    def wait_for(self, text, what):
        until(10, lambda: self.shows(text), what)

    def type(self, text):
        subprocess.run(["tmux", "-L", self.socket, "send-keys", "-t", "bench", "-l", "--", text],
                       check=True)

    def to_menu(self):
        self.type("x")
        self.wait_for("ENTER SELECTION", "no menu in tmux")
        self.type(DESIGN_PASS_KEYS.replace("\n", "\r"))
        self.wait_for("FREQUENCY (HERTZ)", "no graph in tmux")
        self.type(" ")
        self.wait_for("ANY OTHER KEY", "no choice in tmux")
        self.type("x")
        self.wait_for("ENTER SELECTION", "no menu in tmux")

    def to_answer(self):
        self.type("3WO")
        self.wait_for("? WO", "no answer in tmux")


def window_starts(bench, screens):
    """Milliseconds from exec to the title on a fresh Xvfb screen, each run after the first."""
    starts = []
    for run, xvfb in enumerate(screens):
        out = subprocess.run([bench.program("bench/korvane-bench-xstart"), xvfb.frame_buffer, "--",
                              bench.program("app/korvane"), "--window"], cwd=bench.work,
                             env=xvfb.env(), check=True, capture_output=True, text=True).stdout
        if run > 0:
            starts.append(out.strip())
    return starts


def replay_runs(bench):
    """korvane-bench-time's "WALL_MS CPU_MS PEAK_KB" for a short run and for the throughput
    script, each run after the first; the script is first checked to do its passes."""
    short = os.path.join(bench.work, "short.keys")
    passes = os.path.join(bench.work, "passes.keys")
    printer = os.path.join(bench.work, "printer")
    with open(short, "w") as file:
        file.write("x9")
    with open(passes, "w") as file:
        file.write("x" + REPLAY_PASS_KEYS * REPLAY_PASSES + "9")
    replay = bench.program("app/korvane-replay")
    screens = os.path.join(bench.work, "passes.screens")
    subprocess.run([replay, "--keys", passes, "--printer", printer, "--screens", screens],
                   cwd=bench.work, check=True)
    with open(screens) as file:
        lines = file.read().splitlines()
    os.remove(screens)
    if (sum("FB=30.4 HZ." in line for line in lines) < REPLAY_PASSES
            or sum("ENCLOSURE VOLUME= 99.0500" in line for line in lines) < REPLAY_PASSES):
        raise Failed(f"the throughput script does not do its {REPLAY_PASSES:,} passes")

    def timed(keys):
        return subprocess.run([bench.program("bench/korvane-bench-time"), "--", replay, "--keys",
                               keys, "--printer", printer], cwd=bench.work, check=True,
                              capture_output=True, text=True).stdout.split()

    runs = [(timed(short), timed(passes)) for _ in range(bench.runs + 1)]
    return runs[1:]


def idle(bench, phase, pids, into):
    """CPU and wake-ups of every process over the same idle seconds, kept by phase and pid."""
    before = {pid: (cpu_ns(pid), wakeups(pid)) for pid in pids}
    time.sleep(bench.idle_seconds)
    for pid in pids:
        into[phase, pid] = (cpu_ns(pid) - before[pid][0], wakeups(pid) - before[pid][1])


def measure(bench):
    print(f"Measuring start-up, traffic and footprint ({bench.runs} runs) ...", file=sys.stderr)
    pty = pty_runs(bench)
    screens = [Xvfb(bench, f"w{run}") for run in range(bench.runs + 1)]
    window_start = window_starts(bench, screens)
    replay = replay_runs(bench)

    print(f"Measuring idle CPU (2 x {bench.idle_seconds:g} s) ...", file=sys.stderr)
    terminals, windows, replays = [], [], []
    for run in range(1, bench.runs + 1):
        terminals.append(TmuxTerminal(bench, run))
        windows.append(Window(bench, screens[run], f"w{run}"))
    for run in range(bench.runs):
        terminals[run].to_menu()
        windows[run].to_menu()
        # korvane-replay reads its whole key script before it runs: its only wait is that read,
        # here on a pipe held open for the whole measurement.
        reader, writer = os.pipe()
        replays.append((bench.start([bench.program("app/korvane-replay"), "--printer",
                                     os.path.join(bench.work, "printer")], stdin=reader), writer))
        os.close(reader)
    terminal_pids = [terminal.pid for terminal in terminals]
    window_pids = [window.process.pid for window in windows]
    replay_pids = [process.pid for process, _ in replays]
    # Measured once it waits for its keys, not while it still starts.
    for pid in replay_pids:
        until(10, lambda: reading_a_pipe(pid), "korvane-replay does not wait for its keys")
    readings = {}
    idle(bench, "menu", terminal_pids + window_pids + replay_pids, readings)
    for run in range(bench.runs):
        terminals[run].to_answer()
        windows[run].to_answer()
    idle(bench, "answer", terminal_pids + window_pids, readings)
    window_peak = [peak_kb(pid) for pid in window_pids]
    terminal_tmux_peak = [peak_kb(pid) for pid in terminal_pids]
    for _, writer in replays:
        os.close(writer)

    def percent(phase, pids):
        return [readings[phase, pid][0] / (bench.idle_seconds * 1e7) for pid in pids]

    def woken(phase, pids):
        return [readings[phase, pid][1] for pid in pids]

    seconds = f"{bench.idle_seconds:g}"
    return [
        Figure("Idle CPU at the menu, terminal (tmux)", "< 0.1", "% core",
               percent("menu", terminal_pids)),
        Figure("Idle CPU mid-answer, terminal (tmux)", "< 0.1", "% core",
               percent("answer", terminal_pids)),
        Figure("Idle CPU at the menu, window (Xvfb)", "< 0.1", "% core",
               percent("menu", window_pids)),
        Figure("Idle CPU mid-answer, window (Xvfb)", "< 0.1", "% core",
               percent("answer", window_pids)),
        Figure("Idle CPU, replay blocked reading its keys", "< 0.1", "% core",
               percent("menu", replay_pids)),
        Figure(f"Wake-ups in {seconds} s at the menu, terminal", "", "",
               woken("menu", terminal_pids)),
        Figure(f"Wake-ups in {seconds} s mid-answer, terminal", "", "",
               woken("answer", terminal_pids)),
        Figure(f"Wake-ups in {seconds} s at the menu, window", "", "", woken("menu", window_pids)),
        Figure(f"Wake-ups in {seconds} s mid-answer, window", "", "",
               woken("answer", window_pids)),
        Figure("Start-up to the title, terminal", "< 20", "ms", mark_values(pty, "title", 2)),
        Figure("Start-up to the title, window", "< 120", "ms", window_start),
        Figure("Start-up to the end of a title + menu run, replay", "", "ms",
               [short[0] for short, _ in replay]),
        Figure("Peak RSS, terminal (pty, 2 designs)", "< 8192", "KB", mark_values(pty, "peak", 1)),
        Figure("Peak RSS, terminal (tmux, 1 design)", "< 8192", "KB", terminal_tmux_peak),
        Figure("Peak RSS, window (1 design)", "< 20480", "KB", window_peak),
        Figure("Peak RSS, replay (title + menu)", "< 8192", "KB",
               [short[2] for short, _ in replay]),
        Figure("Peak RSS, replay (1,000 design passes)", "< 8192", "KB",
               [passes[2] for _, passes in replay]),
        Figure("Terminal bytes, first full screen (title)", "< 8192", "B",
               mark_values(pty, "title", 1)),
        Figure("Terminal bytes, menu redraw after a dialogue", "< 8192", "B",
               mark_values(pty, "menu-after", 1)),
        Figure("Terminal bytes, largest full redraw (the graph)", "< 8192", "B",
               mark_values(pty, "graph", 1)),
        Figure("Terminal bytes per echoed key (worst of 9)", "<= 16", "B",
               mark_worst(pty, "echo", 1)),
        # ms per 1,000 passes is us a pass.
        Figure("Replay CPU per design pass (menu 3 + graph, menu 4 to 99.05)", "< 200", "us",
               [passes[1] for _, passes in replay]),
    ]
