"""The window's budget beside a blank SDL2 window (korvane-bench-blank-window), in the same run,
with a plain Xlib window of the same size (korvane-bench-blank-xlib-window) for the floor:
the time from exec to the first frame on the screen, and the peak resident memory and CPU time
at that moment (korvane-bench-xstart --peak), each on a fresh Xvfb screen of its own. On a
1920 x 1080 screen the window opens at 1333 x 1000, and the blank window is made that size; on an
800 x 560 screen the window opens at 640 x 480. Each run takes them one after another, and the
budget is on the median of the runs' ratios, each of a window and a blank window measured side by
side."""
import subprocess

import native
from bench import Failed, Figure

START_BUDGET = 120  # the window's start-up, at most this % of the blank window's
PEAK_BUDGET = 110  # the window's peak memory, at most this % of the blank window's


def start_and_peak(bench, name, screen, argv):
    """Milliseconds from exec to the first lit pixel, the peak KB then and the CPU milliseconds
    used by then, on a fresh screen."""
    xvfb = native.Xvfb(bench, name, screen)
    try:
        out = subprocess.run([bench.program("bench/korvane-bench-xstart"), "--peak",
                              xvfb.frame_buffer, "--", *argv], cwd=bench.work, env=xvfb.env(),
                             capture_output=True, text=True)
    finally:
        xvfb.stop()
    if out.returncode != 0:
        raise Failed(f"{argv[0]}: {out.stderr.strip()}")
    ms, kb, cpu = out.stdout.split()
    return float(ms), int(kb), float(cpu)


def measure(bench):
    blank = bench.program("bench/korvane-bench-blank-window")
    window = [bench.program("app/korvane"), "--window"]
    subjects = {
        "window": ("1920x1080", window),
        "blank": ("1920x1080", [blank, "1333", "1000"]),
        "small": ("800x560", window),
        "xlib": ("1920x1080", [bench.program("bench/korvane-bench-blank-xlib-window"), "1333",
                               "1000"]),
    }
    taken = {name: [] for name in subjects}
    for run in range(bench.runs + 1):  # the first run warms the caches and is left out
        # Every other run in the opposite order, so a machine growing busier slows both alike.
        order = list(subjects.items()) if run % 2 else list(reversed(subjects.items()))
        for name, (screen, argv) in order:
            measured = start_and_peak(bench, f"budget-{name}{run}", screen, argv)
            if run > 0:
                taken[name].append(measured)

    def values(name, index):
        return [figures[index] for figures in taken[name]]

    def percent(index):
        return [100 * ours[index] / theirs[index]
                for ours, theirs in zip(taken["window"], taken["blank"])]

    return [
        Figure("Start-up to the title, window at 1333 x 1000", "", "ms", values("window", 0)),
        Figure("Start-up to a frame, blank SDL2 window at 1333 x 1000", "", "ms",
               values("blank", 0)),
        Figure("Start-up to a frame, plain Xlib window at 1333 x 1000", "", "ms",
               values("xlib", 0)),
        Figure("Start-up, window / blank SDL2 window", f"<= {START_BUDGET}", "%", percent(0)),
        # The CPU time by then, which a busy machine moves far less than the time itself.
        Figure("CPU to the title, window at 1333 x 1000", "", "ms", values("window", 2)),
        Figure("CPU to a frame, blank SDL2 window at 1333 x 1000", "", "ms", values("blank", 2)),
        Figure("Peak RSS, window at 1333 x 1000 (title)", "", "KB", values("window", 1)),
        Figure("Peak RSS, window at 640 x 480 (title)", "", "KB", values("small", 1)),
        Figure("Peak RSS, blank SDL2 window at 1333 x 1000", "", "KB", values("blank", 1)),
        Figure("Peak RSS, plain Xlib window at 1333 x 1000", "", "KB", values("xlib", 1)),
        Figure("Peak RSS, window / blank SDL2 window", f"<= {PEAK_BUDGET}", "%", percent(1)),
    ]
