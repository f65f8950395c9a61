#!/usr/bin/python3
"""The window's budget against a blank SDL2 window (korvane-bench-blank-window), both on Xvfb
screens of their own in the same run: the time from exec to the first frame on the screen and the
peak resident memory at that moment (korvane-bench-xstart --peak). On a 1920 x 1080 screen the
window opens at 1333 x 1000, and the blank window is made that size; on an 800 x 560 screen the
window opens at 640 x 480. Each run measures the three one after another on fresh screens, so
the ratios compare like with like on a busy machine. Prints one line a figure for bench/run's
table: label|target|unit|values of every run.
Usage: bench/window.py [--build DIR] [--runs N]"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
START_BUDGET = 1.2  # the window's start-up at most this many times the blank window's
PEAK_BUDGET = 1.1  # and its peak memory


def xvfb(screen, folder):
    """An Xvfb of its own display number with a black root and its frame buffer in the folder;
    the process and the display's name once it accepts connections."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen}x24", "-br",
         "-nolisten", "tcp", "-noreset", "-fbdir", folder],
        pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()  # written once the server listens
    if not number:
        server.kill()
        sys.exit("bench/window.py: Xvfb did not start")
    return server, ":" + number


def start_and_peak(xstart, screen, program):
    """Milliseconds from exec to the first lit pixel, and the peak KB then, on a fresh screen."""
    with tempfile.TemporaryDirectory() as folder:
        server, display = xvfb(screen, folder)
        try:
            env = dict(os.environ, DISPLAY=display)
            for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
                env.pop(name, None)
            result = subprocess.run(
                [xstart, "--peak", os.path.join(folder, "Xvfb_screen0"), "--"] + program,
                env=env, cwd=folder, capture_output=True, text=True, check=False)
        finally:
            server.terminate()
            server.wait()
    if result.returncode != 0:
        sys.exit(f"bench/window.py: {' '.join(program)}: {result.stderr.strip()}")
    ms, kb = result.stdout.split()
    return float(ms), int(kb)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    korvane = os.path.join(args.build, "app", "korvane")
    blank = os.path.join(args.build, "bench", "korvane-bench-blank-window")
    xstart = os.path.join(args.build, "bench", "korvane-bench-xstart")
    subjects = {
        "window": ("1920x1080", [korvane, "--window"]),
        "blank": ("1920x1080", [blank, "1333", "1000"]),
        "small": ("800x560", [korvane, "--window"]),
    }
    figures = {name: [] for name in subjects}
    for run in range(args.runs + 1):  # the first run warms the caches and is left out
        for name, (screen, program) in subjects.items():
            measured = start_and_peak(xstart, screen, program)
            if run > 0:
                figures[name].append(measured)

    def column(name, index):
        return [values[index] for values in figures[name]]

    def ratios(index):
        return [100 * w[index] / b[index] for w, b in zip(figures["window"], figures["blank"])]

    rows = [
        ("Start-up to the title, window at 1333 x 1000 (Xvfb)", "", "ms", column("window", 0)),
        ("Start-up to a frame, blank SDL2 window at 1333 x 1000", "", "ms", column("blank", 0)),
        ("Start-up, window as % of the blank SDL2 window", f"<= {START_BUDGET * 100:.0f}", "%",
         ratios(0)),
        ("Peak RSS, window at 1333 x 1000 (title)", "", "KB", column("window", 1)),
        ("Peak RSS, window at 640 x 480 (title)", "", "KB", column("small", 1)),
        ("Peak RSS, blank SDL2 window at 1333 x 1000", "", "KB", column("blank", 1)),
        ("Peak RSS, window as % of the blank SDL2 window", f"<= {PEAK_BUDGET * 100:.0f}", "%",
         ratios(1)),
    ]
    for label, target, unit, values in rows:
        print(f"{label}|{target}|{unit}|{' '.join(f'{v:.1f}' for v in values)}")
    over = [label for label, target, _, values in rows
            if target and statistics.median(values) > float(target.split()[1])]
    for label in over:
        print(f"bench/window.py: over budget: {label}", file=sys.stderr)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
