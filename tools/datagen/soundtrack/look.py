#!/usr/bin/env python3
"""Looks at the soundtrack: pictures and numbers from a decoded WAV.

  mpg123 -q -w /tmp/elt56.wav build/data/music/elt56.mp3
  look.py overview /tmp/elt56.wav /tmp/look      # envelope, spectrogram, tables
  look.py zoom /tmp/elt56.wav 28.5 30.5 /tmp/drop.png
  look.py notes /tmp/elt56.wav 43.65 50.85 /tmp/hook.png   # spectrogram, piano rows

Standard library only. Markers: white = flash, red = fade to black (both
read from the generator's soundtrack check, which takes them from the
program's envelope), grey = scene cut.
"""
import array
import cmath
import math
import os
import re
import struct
import subprocess
import sys
import wave
import zlib

CUTS = [3.85, 6.5, 9.68, 12, 14, 22.3, 27.3, 29.3, 32, 35.5, 37, 56.5, 58, 65.25, 66.2, 72.6,
        80, 87, 90, 99, 115.8, 130.2, 144.6, 165.5, 166.5, 173.6, 180.6, 195, 202, 217, 224, 238,
        239, 240, 247.2, 252.2, 266]
SECTIONS = [("intro walk", 0, 14.46), ("intro lights", 14.46, 29.25), ("drop 1", 29.25, 57.97),
            ("credits", 57.97, 72.32), ("city", 72.32, 86.77), ("box", 86.77, 99.3),
            ("breakdown 1", 99.3, 115.43), ("city 2", 115.43, 129.76), ("mirror", 129.76, 144.55),
            ("cube", 144.55, 166.5), ("breakdown 2", 166.5, 173.6), ("build", 173.6, 180.6),
            ("flash", 180.6, 195.0), ("dance floor", 195.0, 223.95), ("outro city", 223.95, 238.35),
            ("outro end", 238.35, 252.75), ("scroller", 252.75, 266)]
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))


def check_anchors(build=os.path.join(ROOT, "build")):
    """The envelope's flashes and fades to black with the measured offset
    of each accent, from the generator's soundtrack check: a list of
    (kind 'F' or 'B', seconds, offset in ms). Empty if it cannot run."""
    try:
        out = subprocess.run([os.path.join(build, "tools", "corvane-datagen"), "--out", os.path.join(build, "data"),
                              "--only", "soundtrack-check"], capture_output=True, text=True, timeout=120).stdout
    except OSError:
        return []
    return [(kind, float(t), float(off)) for kind, t, off in re.findall(r" ([FB])([0-9.]+):([-+][0-9.]+)", out)]


ANCHORS = check_anchors() if __name__ == "__main__" else []
FLASHES = [t for kind, t, _ in ANCHORS if kind == "F"]
BLACKS = [t for kind, t, _ in ANCHORS if kind == "B"]


def tempo_points(times, nominal=0.45):
    """(beat, seconds) of the anchors as the generator's tempo map places
    them: the whole number of beats nearest the nominal tempo between two."""
    points = []
    for t in times:
        beat = round(t / nominal) if not points else points[-1][0] + max(1, round((t - points[-1][1]) / nominal))
        points.append((beat, t))
    return points


def through(points, x, src, dst, slope):
    if not points:
        return x * slope
    if x <= points[0][src]:
        return points[0][dst] + (x - points[0][src]) * slope
    if x >= points[-1][src]:
        return points[-1][dst] + (x - points[-1][src]) * slope
    for lo, hi in zip(points, points[1:]):
        if x < hi[src]:
            return lo[dst] + (hi[dst] - lo[dst]) * (x - lo[src]) / (hi[src] - lo[src])


TEMPO = tempo_points(sorted(t for _, t, _ in ANCHORS))


def beat_seconds(beat):
    return through(TEMPO, beat, 0, 1, 0.45)


def beat_at(seconds):
    return through(TEMPO, seconds, 1, 0, 1 / 0.45)
BANDS = [(20, 60), (60, 150), (150, 400), (400, 1200), (1200, 4000), (4000, 10000), (10000, 20000)]


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 2, "16-bit stereo expected"
        rate = w.getframerate()
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
    return rate, data[0::2], data[1::2]


def write_png(path, width, height, pixels):
    """8-bit RGB rows, top first."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def read_png(path):
    """(width, height, RGB bytes) of an 8-bit RGB or RGBA PNG, not interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width, height, channels = 8, b"", 0, 0, 3
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    out, previous = bytearray(), bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        for x in range(width):
            out += line[x * channels:x * channels + 3]
    return width, height, out


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def fft(values):
    n = len(values)
    a = list(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        half = size // 2
        twiddles = [step ** k for k in range(half)]
        for start in range(0, n, size):
            for k in range(half):
                u = a[start + k]
                v = a[start + k + half] * twiddles[k]
                a[start + k] = u + v
                a[start + k + half] = u - v
        size *= 2
    return a


def marker_colour(t0, t1):
    for t in FLASHES:
        if t0 <= t < t1:
            return (255, 255, 255)
    for t in BLACKS:
        if t0 <= t < t1:
            return (255, 60, 60)
    for t in CUTS:
        if t0 <= t < t1:
            return (150, 150, 150)
    return None


def overview(path, prefix):
    rate, left, right = read_wav(path)
    frames = len(left)
    seconds = frames / rate
    print("%s: %d Hz, %.3f s" % (path, rate, seconds))
    per_px = 0.2
    width = int(math.ceil(seconds / per_px))
    height = 240
    pixels = bytearray(width * height * 3)
    rms_column = []
    for x in range(width):
        a = int(x * per_px * rate)
        b = min(frames, int((x + 1) * per_px * rate))
        for channel, top in ((left, 0), (right, height // 2)):
            chunk = channel[a:b]
            if not chunk:
                continue
            peak = max(max(chunk), -min(chunk)) / 32768.0
            rms = math.sqrt(sum(v * v for v in chunk[::4]) / max(1, len(chunk[::4]))) / 32768.0
            if channel is left:
                rms_column.append(rms)
            mid = top + height // 4
            for y in range(top, top + height // 2):
                level = abs(y - mid) / (height / 4)
                colour = (18, 18, 30)
                if level <= peak:
                    colour = (70, 110, 190)
                if level <= rms:
                    colour = (150, 200, 255)
                if level > 0.995 and level <= 1.0:
                    colour = (90, 40, 40)
                i = (y * width + x) * 3
                pixels[i:i + 3] = bytes(colour)
        t0, t1 = x * per_px, (x + 1) * per_px
        colour = marker_colour(t0, t1)
        for y in range(height):
            i = (y * width + x) * 3
            if colour and (y % 6 < 3):
                pixels[i:i + 3] = bytes(colour)
    write_png(prefix + "-envelope.png", width, height, pixels)

    # Spectrogram: log frequency 30 Hz .. 20 kHz, 0.2 s a column.
    n = 2048
    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1)) for i in range(n)]
    rows = 200
    n_long = 8192
    long_window = [0.5 - 0.5 * math.cos(2 * math.pi * i / (n_long - 1)) for i in range(n_long)]
    spectrogram_pixels = bytearray(width * rows * 3)
    band_energy = [[0.0] * len(BANDS) for _ in SECTIONS]
    band_count = [0] * len(SECTIONS)
    freqs = [30 * (20000 / 30) ** (r / (rows - 1)) for r in range(rows)]
    for x in range(width):
        centre = int((x + 0.5) * per_px * rate)
        a = centre - n // 2
        if a < 0 or a + n > frames:
            continue
        mono = [(left[a + i] + right[a + i]) * window[i] / 65536.0 for i in range(n)]
        spectrum = fft(mono)
        power = [abs(c) ** 2 for c in spectrum[:n // 2]]
        for r, f in enumerate(freqs):
            k = min(n // 2 - 1, int(f * n / rate))
            level = db(math.sqrt(power[k]) / (n / 4))
            v = max(0.0, min(1.0, (level + 100) / 85))
            colour = (int(255 * min(1, v * 1.6)), int(255 * max(0, v * 1.6 - 0.6)), int(120 * v))
            y = rows - 1 - r
            i = (y * width + x) * 3
            spectrogram_pixels[i:i + 3] = bytes(colour)
        t = x * per_px
        if x % 4 == 0 and a - n_long // 2 >= 0 and a + n_long <= frames:
            b0 = centre - n_long // 2
            long_power = [abs(c) ** 2 for c in fft(
                [(left[b0 + i] + right[b0 + i]) * long_window[i] for i in range(n_long)])[:n_long // 2]]
            for s, (_, s0, s1) in enumerate(SECTIONS):
                if s0 <= t < s1:
                    band_count[s] += 1
                    for b, (f0, f1) in enumerate(BANDS):
                        k0, k1 = math.ceil(f0 * n_long / rate), math.ceil(f1 * n_long / rate)
                        band_energy[s][b] += sum(long_power[k0:k1])
        colour = marker_colour(t, t + per_px)
        if colour:
            for y in range(0, rows, 8):
                i = (y * width + x) * 3
                spectrogram_pixels[i:i + 3] = bytes(colour)
    write_png(prefix + "-spectrogram.png", width, rows, spectrogram_pixels)

    print("\nsection          from     to     RMS dB  peak dB   " +
          " ".join("%5d-%-5d" % b for b in BANDS))
    for s, (name, s0, s1) in enumerate(SECTIONS):
        a, b = int(s0 * rate), min(frames, int(s1 * rate))
        chunk_l, chunk_r = left[a:b], right[a:b]
        rms = math.sqrt((sum(v * v for v in chunk_l[::7]) + sum(v * v for v in chunk_r[::7])) /
                        max(1, 2 * len(chunk_l[::7]))) / 32768
        peak = max(max(chunk_l), -min(chunk_l), max(chunk_r), -min(chunk_r)) / 32768
        total = sum(band_energy[s]) or 1e-12
        shares = " ".join("%10.1f%%" % (100 * e / total) for e in band_energy[s])
        print("%-15s %6.2f %6.2f  %7.1f  %7.2f  %s" % (name, s0, s1, db(rms), db(peak), shares))

    peak_all = max(max(left), -min(left), max(right), -min(right))
    print("\npeak %d (%.2f dBFS)" % (peak_all, db(peak_all / 32768)))
    clicks(rate, left, right)


def clicks(rate, left, right):
    """Sharp high-frequency onsets that lie off the rhythmic grid, where no
    note starts: every note starts on an eighth of a beat of the tempo map
    (the rolls of 12 to a beat excepted). The codec's pre-echo can move an
    onset up to a granule (13 ms) early, so that much is allowed before a
    grid point."""
    hop = int(0.002 * rate)
    energy = []
    for channel in (left, right):
        e = []
        for a in range(2, len(channel) - hop, hop):
            seg = channel[a:a + hop]
            prev = channel[a - 1:a + hop - 1]
            prev2 = channel[a - 2:a + hop - 2]
            e.append(sum((s - 2 * p + q) ** 2 for s, p, q in zip(seg, prev, prev2)))
        energy.append(e)
    combined = [a + b for a, b in zip(*energy)]
    found = []
    i = 10
    while i < len(combined) - 1:
        before = sorted(combined[i - 10:i - 1])[4] + 1.0
        if combined[i] > 20 * before and combined[i] > 1e7:
            # The onset is where the rise begins, a hop or two before the peak.
            start = i
            while start > i - 3 and combined[start - 1] > 4 * before:
                start -= 1
            t = (2 + start * hop) / rate
            off = t - beat_seconds(math.ceil(beat_at(t) * 8 - 0.09) / 8)   # within (-14 ms, +5 ms] of a grid point
            if off > 0.005 or off < -0.014:
                found.append((t, combined[i] / before))
            i += 5
        else:
            i += 1
    print("\nsharp onsets off the note grid: %d" % len(found))
    for t, ratio in found[:40]:
        print("  %.4f s  (x%.0f)" % (t, ratio))


def zoom(path, t0, t1, out):
    rate, left, right = read_wav(path)
    width, height = 1600, 400
    a, b = int(t0 * rate), int(t1 * rate)
    pixels = bytearray(width * height * 3)
    for x in range(width):
        s0 = a + (b - a) * x // width
        s1 = max(s0 + 1, a + (b - a) * (x + 1) // width)
        for channel, top in ((left, 0), (right, height // 2)):
            chunk = channel[s0:s1]
            hi, lo = max(chunk) / 32768, min(chunk) / 32768
            mid = top + height // 4
            for y in range(top, top + height // 2):
                v = (mid - y) / (height / 4)
                colour = (18, 18, 30)
                if lo <= v <= hi:
                    colour = (150, 200, 255)
                i = (y * width + x) * 3
                pixels[i:i + 3] = bytes(colour)
        t = t0 + (t1 - t0) * x / width
        tn = t0 + (t1 - t0) * (x + 1) / width
        colour = marker_colour(t, tn)
        for y in range(height):
            i = (y * width + x) * 3
            if colour and y % 6 < 3:
                pixels[i:i + 3] = bytes(colour)
    write_png(out, width, height, pixels)


def notes(path, t0, t1, out):
    """A spectrogram of a few bars with one row per semitone (MIDI 28 to
    92, E1 to G#6; green lines mark the Cs), to read the bass line, the
    chords and the melody."""
    rate, left, right = read_wav(path)
    n = 8192
    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1)) for i in range(n)]
    hop = 0.02
    columns = int((t1 - t0) / hop)
    low, high, row_px = 28, 92, 5
    rows = (high - low) * row_px
    pixels = bytearray(columns * 2 * rows * 3)
    width = columns * 2
    for x in range(columns):
        centre = int((t0 + (x + 0.5) * hop) * rate)
        a = centre - n // 2
        if a < 0 or a + n > len(left):
            continue
        spectrum = fft([(left[a + i] + right[a + i]) * window[i] / 65536.0 for i in range(n)])
        levels = []
        for key in range(low, high):
            f = 440 * 2 ** ((key - 69) / 12)
            k = int(round(f * n / rate))
            levels.append(db(abs(spectrum[k]) / (n / 4)))
        top = max(levels)
        for key in range(low, high):
            # Relative to the loudest note of the column: what stands out.
            v = max(0.0, min(1.0, (levels[key - low] - top + 36) / 36))
            colour = (int(255 * min(1, v * 1.6)), int(255 * max(0, v * 1.6 - 0.6)), int(120 * v))
            for dy in range(row_px):
                y = rows - 1 - ((key - low) * row_px + dy)
                for dx in range(2):
                    i = (y * width + 2 * x + dx) * 3
                    pixels[i:i + 3] = bytes(colour)
        colour = marker_colour(t0 + x * hop, t0 + (x + 1) * hop)
        if colour:
            for y in range(0, rows, 3):
                i = (y * width + 2 * x) * 3
                pixels[i:i + 3] = bytes(colour)
    for key in range(36, high, 12):   # C2, C3, ... rows
        y = rows - 1 - (key - low) * row_px
        for x in range(0, width, 4):
            i = (y * width + x) * 3
            pixels[i:i + 3] = bytes((0, 200, 0))
    write_png(out, width, rows, pixels)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "overview":
        overview(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 6 and sys.argv[1] == "zoom":
        zoom(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5])
    elif len(sys.argv) == 6 and sys.argv[1] == "notes":
        notes(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5])
    else:
        print(__doc__)
        sys.exit(2)
