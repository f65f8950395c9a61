"""korvane-replay, the native runner the page is compared with: run in a folder that holds its
driver files, on a key script, giving back the outputs asked for."""
import os
import subprocess
import tempfile

from browser import ROOT

REPLAY = os.environ.get("KORVANE_REPLAY", os.path.join(ROOT, "build", "app", "korvane-replay"))
# Each output by its name here: the option that asks for it, the file it is written to, and
# whether it is text.
OUTPUTS = {"png": ("--image", "screen.png", False), "pbm": ("--image", "screen.pbm", False),
           "pgm": ("--image", "screen.pgm", False),
           "screen": ("--screen", "screen.txt", True),
           "screens": ("--screens", "screens.txt", True),
           "printer": ("--printer", "printer", False)}


def typed(keys):
    """The key script of keys typed as text (a line feed is Enter, a "<" is itself)."""
    return keys.replace("<", "<lt>")


def replay(script, folder, *outputs, size=None, analysis=None):
    """Runs the native korvane-replay in folder on the key script (in its own notation) and
    returns each output asked for by its name: "png" or "pbm" (the last screen's picture; with
    size, (width, height), "png" or "pgm" scaled to it as the window scales) and
    "printer" as bytes, "screen" (the last screen) and "screens" (every wait's) as text; with
    analysis (a list of --analysis's options, maybe empty), "analysis": the bytes of each export
    by its extension (".frd"). The script and the outputs are kept outside folder, which holds
    only what the program wrote."""
    with tempfile.TemporaryDirectory(prefix="korvane-replay-") as kept:
        keys = os.path.join(kept, "keys")
        with open(keys, "w", encoding="utf-8") as file:
            file.write(script)
        command = [REPLAY, "--keys", keys]
        for name in outputs:
            option, file_name, _ = OUTPUTS[name]
            command += [option, os.path.join(kept, file_name)]
        if size is not None:
            command += ["--image-size", f"{size[0]}x{size[1]}"]
        if analysis is not None:
            command += ["--analysis", os.path.join(kept, "design"), *analysis]
        subprocess.run(command, cwd=folder, check=True)
        result = {}
        if analysis is not None:
            result["analysis"] = {}
            for extension in (".frd", ".zma", ".csv", ".svg"):
                path = os.path.join(kept, "design" + extension)
                if os.path.exists(path):
                    with open(path, "rb") as file:
                        result["analysis"][extension] = file.read()
        for name in outputs:
            _, file_name, text = OUTPUTS[name]
            with open(os.path.join(kept, file_name), "rb") as file:
                data = file.read()
            result[name] = data.decode("utf-8") if text else data
        return result
