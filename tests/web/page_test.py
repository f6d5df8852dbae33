#!/usr/bin/env python3
"""The web page in headless Chromium, against the native program: the page
loads and plays, frames opened paused are the native headless frames to the
byte, the web mixer's sound equals the native WAV capture, Space pauses and
Right seeks, and a bad option is shown on the page. With --measure it also
reports the download size, the time to the first frame and the page's bench."""
import argparse
import base64
import hashlib
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from cdp import Browser

# Spread over the script's scenes, and the catwalk's and dance floor's coloured
# lights, whose pixels follow the last bit of their sines.
FRAME_TIMES = [5.0, 19.0, 20.0, 22.0, 44.0, 87.0, 131.5, 180.0, 208.0, 236.0]
SOUND_STRETCH = (20.0, 23.0)
SEEK_SECONDS = 5.0


def png_rgb(path):
    """The RGB bytes of an 8-bit RGB PNG, as the frame writer makes them."""
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 2, "expected 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, b"".join(rows)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Checks:
    """Every check is reported; any failing one fails the stage."""

    def __init__(self):
        self.failures = []

    def expect(self, ok, what):
        if ok:
            print("ok   " + what, flush=True)
        else:
            print("FAIL " + what, flush=True)
            self.failures.append(what)


def native_frame_hashes(demo, work):
    """The native headless frames at FRAME_TIMES, as SHA-256 of their RGB bytes."""
    hashes = {}
    for t in FRAME_TIMES:
        folder = os.path.join(work, f"native-{t}")
        subprocess.run([demo, "--headless", "--start", str(t), "--end", str(t + 0.01), "--capture", folder,
                        "--capture-at", str(t), "/nosound"], check=True, stdout=subprocess.DEVNULL)
        name = sorted(os.listdir(folder))[0]
        w, h, rgb = png_rgb(os.path.join(folder, name))
        hashes[t] = (w, h, hashlib.sha256(rgb).hexdigest())
    return hashes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the built page (build-web/)")
    parser.add_argument("--demo", required=True, help="the native program (build/demo)")
    parser.add_argument("--measure", action="store_true", help="also report sizes and speeds")
    parser.add_argument("--shots", help="write screenshots here")
    args = parser.parse_args()
    checks = Checks()
    work = tempfile.mkdtemp(prefix="corvane-web-")
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", args.site], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    browser = Browser()
    base = f"http://127.0.0.1:{port}/index.html"
    try:
        time.sleep(0.5)

        def shot(name):
            if args.shots:
                os.makedirs(args.shots, exist_ok=True)
                with open(os.path.join(args.shots, name + ".png"), "wb") as f:
                    f.write(base64.b64decode(browser.screenshot()))

        # The page loads and plays: frames come, and the show time moves.
        browser.open(base + "#/nosound")
        browser.wait_for("corvane.frames > 30", 60)
        t0 = browser.evaluate("Module._corvane_show_time()")
        time.sleep(1.0)
        t1 = browser.evaluate("Module._corvane_show_time()")
        checks.expect(browser.evaluate("corvane.state") == "playing" and t1 > t0 + 0.5,
                      f"the page loads and plays (show time {t0:.2f} s, then {t1:.2f} s)")
        shot("playing")

        # Space pauses: two screenshots a second apart are the same; Right seeks 5 s.
        browser.press("Space", " ", 0x20)
        browser.wait_for("Module._corvane_paused() === 1", 10)
        time.sleep(0.3)
        first = browser.screenshot()
        time.sleep(1.0)
        second = browser.screenshot()
        checks.expect(first == second, "Space pauses (two screenshots a second apart are equal)")
        held = browser.evaluate("Module._corvane_show_time()")
        browser.press("ArrowRight", "ArrowRight", 0x27)
        moved = browser.wait_for(f"Module._corvane_show_time() > {held + 1} && Module._corvane_show_time()", 10)
        checks.expect(abs(moved - (held + SEEK_SECONDS)) < 0.05, f"Right seeks 5 s ({held:.3f} s to {moved:.3f} s)")

        # A bad option: the parser's message on the page, and the usage exit code.
        browser.open(base + "#--start nope")
        browser.wait_for("corvane.state === 'ready'", 60)
        browser.click(640, 400)   # the starting click
        browser.wait_for("corvane.state === 'ended'", 60)
        shown = browser.evaluate("document.getElementById('output').textContent")
        code = browser.evaluate("corvane.exitCode")
        checks.expect(code == 2 and "--start" in shown, f"a bad option is shown (exit {code}: {shown.strip()!r})")
        shot("bad-option")

        # Frames opened paused at T equal the native headless frames at T.
        native = native_frame_hashes(args.demo, work)
        for t in FRAME_TIMES:
            browser.open(base + f"#--start {t} --keys 0:Space /nosound")
            browser.wait_for("corvane.frames >= 2 && Module._corvane_paused() === 1", 60)
            page = browser.evaluate("corvane.surfaceHash()")
            w, h, digest = native[t]
            checks.expect(page == {"width": w, "height": h, "sha256": digest},
                          f"the frame at {t} s is the native one byte for byte")
            shot(f"frame-{t}")

        # The web build's mixer makes the same sound as the native program.
        start, end = SOUND_STRETCH
        wav = os.path.join(work, "native.wav")
        subprocess.run([args.demo, "--headless", "--start", str(start), "--end", str(end), "--wav", wav],
                       check=True, stdout=subprocess.DEVNULL)
        browser.open(base + f"#--headless --start {start} --end {end} --wav /sound.wav")
        browser.wait_for("corvane.state === 'ended'", 120)
        page_sound = base64.b64decode(browser.evaluate(
            "(() => { const d = Module.FS.readFile('/sound.wav'); let s = '';"
            " for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
            " return btoa(s); })()"))
        native_sound = open(wav, "rb").read()
        differ = sum(1 for a, b in zip(struct.iter_unpack("<h", page_sound[44:]), struct.iter_unpack("<h", native_sound[44:]))
                     if a != b)
        checks.expect(browser.evaluate("corvane.exitCode") == 0 and page_sound == native_sound,
                      f"the sound of {start}-{end} s is the native WAV capture byte for byte "
                      f"({len(page_sound)} and {len(native_sound)} bytes, {differ} samples differ)")

        if args.measure:
            measure(browser, base, args.site)
    finally:
        browser.close()
        server.terminate()
        server.wait(10)
    if checks.failures:
        print(f"{len(checks.failures)} web check(s) failed", file=sys.stderr)
        return 1
    return 0


def measure(browser, base, site):
    program = sum(os.path.getsize(os.path.join(site, n)) for n in ("corvane.js", "corvane.wasm"))
    page = sum(os.path.getsize(os.path.join(site, n)) for n in ("index.html", "page.js", "page.css"))
    data = os.path.getsize(os.path.join(site, "corvane.data"))
    print(f"download: page {page / 1e6:.3f} MB, program {program / 1e6:.2f} MB, data {data / 1e6:.2f} MB, "
          f"total {(page + program + data) / 1e6:.2f} MB")
    browser.open(base + "#/nosound --window")
    first = browser.wait_for("corvane.firstFrameMs", 60)
    print(f"load to first frame: {first / 1000:.2f} s")
    # 30 s of play in a window: the gaps between presented frames.
    browser.evaluate("window.gaps = []; { const show = Module.showFrame; let last = 0;"
                     " Module.showFrame = (a, p) => { const now = performance.now();"
                     " if (last) gaps.push(now - last); last = now; show(a, p); }; }")
    time.sleep(30)
    gaps = browser.evaluate("gaps")
    late = sum(1 for g in gaps if g > 1.5 * 1000 / 60)
    print(f"30 s of play: {len(gaps) + 1} frames presented, {late} gaps over 1.5 frames of 60 Hz, "
          f"longest {max(gaps):.1f} ms")
    browser.open(base + "#--bench")
    browser.wait_for("corvane.state === 'ended'", 900)
    print("bench: " + browser.evaluate("corvane.output.join(' ')")[:400])


if __name__ == "__main__":
    sys.exit(main())
