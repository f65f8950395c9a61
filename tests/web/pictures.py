"""What the page shows, read back from its displayed canvas, and what korvane-replay draws for
the same keys, both as 200 rows of 640 "0" and "1" characters (1 a lit pixel), so a difference
shows as the rows it is in."""
import os
import subprocess

from browser import ROOT

REPLAY = os.environ.get("KORVANE_REPLAY", os.path.join(ROOT, "build", "app", "korvane-replay"))

# Each program pixel is read at the middle of the area it covers on the displayed canvas; the
# canvas holds exactly the device pixels shown (its size is its displayed size times the ratio).
READ_CANVAS = """
const canvas = document.getElementById('screen');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const rows = [];
for (let y = 0; y < 200; ++y) {
  const line = Math.floor(((y + 0.5) * canvas.height) / 200) * canvas.width;
  let row = '';
  for (let x = 0; x < 640; ++x) {
    const at = (line + Math.floor(((x + 0.5) * canvas.width) / 640)) * 4;
    row += data[at] + data[at + 1] + data[at + 2] >= 3 * 128 ? '1' : '0';
  }
  rows.push(row);
}
return rows;"""


def displayed_picture(driver):
    """The page's displayed canvas reduced to the program's 640 x 200 pixels."""
    return driver.execute_script(READ_CANVAS)


def replay_picture(script, folder):
    """korvane-replay's last screen for a key script (its own notation), run in folder."""
    keys, image = os.path.join(folder, "picture.keys"), os.path.join(folder, "picture.pbm")
    with open(keys, "w", encoding="utf-8") as file:
        file.write(script)
    subprocess.run([REPLAY, "--keys", keys, "--image", image], cwd=folder, check=True)
    with open(image, "rb") as file:
        data = file.read()
    os.remove(keys)
    os.remove(image)
    header = b"P4\n640 200\n"
    assert data.startswith(header), data[:20]
    bits = data[len(header):]
    return ["".join(format(byte, "08b") for byte in bits[row * 80:(row + 1) * 80])
            for row in range(200)]
