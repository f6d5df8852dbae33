#!/usr/bin/env python3
"""A preview of the soundtrack against the picture, to check the sync in
one look and to listen to: the show played headless over a stretch (175 to
200 s by default, the flash section), its sound written as a WAV, and a
sheet of the frames around every flash and fade to black in it, each above
the sound around it.

  tools/soundtrack_preview.py [--build build] [--out preview] [--from 175] [--to 200]

Writes OUT/preview.wav and OUT/sheet.png (and the frames under OUT/frames).
On the sheet each column is one accent: the frames 0.1 s before, at and
0.1 s after its key, then the waveform 0.3 s either side, with the key
(white for a flash, red for a fade to black) and the strongest onset the
generator's check measured there (yellow). The strip at the bottom is the
whole stretch with every key marked. Needs the programs and the data built.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True   # no cache files beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "datagen", "soundtrack"))
import look  # noqa: E402  (pictures and WAV reading of the soundtrack tools)

THUMB_W, THUMB_H = 80, 60
AROUND = 0.3          # seconds of sound either side of a key in its column
WAVE_H = 90
STRIP_H = 120
MARK = {"F": (255, 255, 255), "B": (255, 60, 60)}
ONSET = (255, 220, 40)


def thumbnail(path):
    width, height, rgb = look.read_png(path)
    sx, sy = width // THUMB_W, height // THUMB_H
    out = bytearray(THUMB_W * THUMB_H * 3)
    for y in range(THUMB_H):
        for x in range(THUMB_W):
            for c in range(3):
                total = 0
                for dy in range(sy):
                    row = ((y * sy + dy) * width + x * sx) * 3 + c
                    total += sum(rgb[row + 3 * dx] for dx in range(sx))
                out[(y * THUMB_W + x) * 3 + c] = total // (sx * sy)
    return out


def blit(sheet, sheet_w, x0, y0, image, w, h):
    for y in range(h):
        i = ((y0 + y) * sheet_w + x0) * 3
        sheet[i:i + w * 3] = image[y * w * 3:(y + 1) * w * 3]


def put(sheet, sheet_w, x, y, colour):
    i = (y * sheet_w + x) * 3
    sheet[i:i + 3] = bytes(colour)


def waveform(sheet, sheet_w, x0, y0, w, h, mono, rate, t0, t1, start):
    """Peak envelope of the mono sound from t0 to t1 seconds (`start` is the
    WAV's first second) into a w x h box."""
    for x in range(w):
        a = int((t0 + (t1 - t0) * x / w - start) * rate)
        b = max(a + 1, int((t0 + (t1 - t0) * (x + 1) / w - start) * rate))
        chunk = mono[max(0, a):max(0, b)] or [0]
        hi, lo = max(chunk) / 32768.0, min(chunk) / 32768.0
        for y in range(h):
            v = 1.0 - 2.0 * y / (h - 1)
            colour = (150, 200, 255) if lo <= v <= hi else (18, 18, 30)
            put(sheet, sheet_w, x0 + x, y0 + y, colour)


def mark(sheet, sheet_w, x, y0, h, colour, dashed=False):
    for y in range(y0, y0 + h):
        if not dashed or y % 6 < 3:
            put(sheet, sheet_w, x, y, colour)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(look.ROOT, "build"))
    parser.add_argument("--out", default="preview")
    parser.add_argument("--from", dest="start", type=float, default=175.0)
    parser.add_argument("--to", dest="end", type=float, default=200.0)
    args = parser.parse_args()
    if not args.start < args.end:
        parser.error("--from must be before --to")

    anchors = [a for a in look.check_anchors(args.build) if args.start <= a[1] <= args.end]
    if not anchors:
        print("no flash or fade to black between %.2f and %.2f s (or the generator's check did not run)"
              % (args.start, args.end))
        return 1
    frames_dir = os.path.join(args.out, "frames")
    shutil.rmtree(frames_dir, ignore_errors=True)
    os.makedirs(frames_dir)
    wav = os.path.join(args.out, "preview.wav")
    shots = sorted({round(t + d, 3) for _, t, _ in anchors for d in (-0.1, 0.0, 0.1)})
    subprocess.run([os.path.join(args.build, "demo"), "--headless", "--data", os.path.join(args.build, "data"),
                    "--start", str(args.start), "--end", str(args.end), "--wav", wav, "--capture", frames_dir,
                    "--capture-at", ",".join("%.3f" % t for t in shots)], check=True)
    # The first frame at or after each time asked for.
    taken = sorted((float(m.group(1)), name) for name in os.listdir(frames_dir)
                   for m in [re.search(r"_t([0-9.]+)\.png$", name)] if m)

    def frame_at(t):
        for shown, name in taken:
            if shown >= t - 1e-6:
                return os.path.join(frames_dir, name)
        return None

    rate, left, right = look.read_wav(wav)
    mono = [(a + b) // 2 for a, b in zip(left, right)]
    column_w = THUMB_W + 4
    width = max(column_w * len(anchors), 800)
    height = 3 * (THUMB_H + 2) + WAVE_H + 8 + STRIP_H
    sheet = bytearray(width * height * 3)
    for n, (kind, t, offset_ms) in enumerate(anchors):
        x0 = n * column_w + 2
        for row, d in enumerate((-0.1, 0.0, 0.1)):
            path = frame_at(round(t + d, 3))
            if path:
                blit(sheet, width, x0, row * (THUMB_H + 2), thumbnail(path), THUMB_W, THUMB_H)
        y0 = 3 * (THUMB_H + 2)
        waveform(sheet, width, x0, y0, THUMB_W, WAVE_H, mono, rate, t - AROUND, t + AROUND, args.start)
        mark(sheet, width, x0 + THUMB_W // 2, y0, WAVE_H, MARK[kind], dashed=True)
        onset_x = x0 + THUMB_W // 2 + round(offset_ms / 1000.0 / (2 * AROUND) * THUMB_W)
        mark(sheet, width, min(x0 + THUMB_W - 1, max(x0, onset_x)), y0 + WAVE_H - 12, 12, ONSET)
    y0 = 3 * (THUMB_H + 2) + WAVE_H + 8
    waveform(sheet, width, 0, y0, width, STRIP_H, mono, rate, args.start, args.end, args.start)
    for kind, t, _ in anchors:
        mark(sheet, width, int((t - args.start) / (args.end - args.start) * width), y0, STRIP_H, MARK[kind], True)
    sheet_path = os.path.join(args.out, "sheet.png")
    look.write_png(sheet_path, width, height, sheet)
    for kind, t, offset_ms in anchors:
        print("%-14s %8.2f s  strongest onset %+5.1f ms" % ("flash" if kind == "F" else "fade to black", t, offset_ms))
    print("wrote %s and %s" % (wav, sheet_path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
