#!/usr/bin/env bash
# The Windows stage of CI: cross-builds the show and its release archive
# (tools/windows.sh), then runs the Windows programs under Wine, headless, and
# checks them against the native Linux build:
#   - frames at several show times, byte for byte;
#   - the --wav capture of a stretch, byte for byte;
#   - a damaged data file: the same message and exit code;
#   - --help and a bad option: the same output and exit code;
#   - the video path: the encoder started with its two pipes (a stand-in
#     program of ours takes ffmpeg.exe's place, beside the program and on the
#     PATH), the same bytes as the native build hands its encoder, and the
#     file renamed over an old one; without an encoder, exit 1;
#   - the window on a virtual X server (xvfb-run): a screenshot in
#     build-win/test/window.png, 960 x 720 and not black;
#   - started without a console: the message in a box captioned Corvane
#     (build-win/test/message-box.png), the exit code once OK is clicked.
#   tools/test-windows.sh [--keep]     (--keep: leave build-win/test/ as it is)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

tools/install-deps.sh --windows-test
tools/windows.sh
# The native programs to compare with, and both builds' encoder stand-ins.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target demo data encoder-stand-in
cmake --build build-win -j"$jobs" --target encoder-stand-in

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX=${CORVANE_WINE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane/wine-prefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
mkdir -p "$(dirname "$WINEPREFIX")"

work=$root/build-win/test
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*" >&2; }

# Runs the native program (linux) or the Windows one under Wine (windows)
# in $work/NAME, its standard output and exit code kept as out.txt and
# code.txt (carriage returns dropped: Windows ends its lines with them).
run() {
  local side=$1 dir=$2 program=$3
  shift 3
  mkdir -p "$dir"
  local code=0
  if [ "$side" = windows ]; then
    (cd "$dir" && timeout 600 "$wine" "$program" "$@" >out.raw 2>err.raw) || code=$?
  else
    (cd "$dir" && timeout 600 "$program" "$@" >out.raw 2>err.raw) || code=$?
  fi
  tr -d '\r' <"$dir/out.raw" >"$dir/out.txt"
  tr -d '\r' <"$dir/err.raw" >"$dir/err.txt"
  echo "$code" >"$dir/code.txt"
}
both() {
  local name=$1
  shift
  run linux "$work/linux/$name" "$root/build/demo" "$@"
  run windows "$work/windows/$name" "$root/build-win/demo.exe" "$@"
}
same() {
  local what=$1 file=$2
  if cmp -s "$work/linux/$file" "$work/windows/$file"; then pass "$what"; else fail "$what ($file differs)"; fi
}

echo "Wine prefix: $WINEPREFIX" >&2
"$wine" cmd /c exit 0 >/dev/null 2>&1 || true   # makes the prefix the first time

data=$root/build/data
# Frames: one headless run of each build from the start, with frames kept at
# these show times (the times where the systems' maths once parted included).
times=1,19,20,22,45,87,120,160,208,240
both frames --headless --data "$data" --fixed-fps 30 --end 241 --capture frames --capture-at "$times"
count=$(ls "$work/linux/frames/frames" 2>/dev/null | wc -l)
if [ "$count" -ne 10 ]; then
  fail "frames: the native run kept $count frames, not 10"
else
  for f in "$work/linux/frames/frames"/*.png; do
    if cmp -s "$f" "$work/windows/frames/frames/$(basename "$f")"; then pass "frame $(basename "$f")"
    else fail "frame $(basename "$f") differs"; fi
  done
fi

both wav --headless --data "$data" --start 40 --end 52 --wav sound.wav
same "--wav capture of 40 to 52 s" wav/sound.wav

both help --help
same "--help output" help/out.txt
same "--help exit code" help/code.txt
both bad-option --no-such-option
same "bad option message" bad-option/err.txt
same "bad option exit code" bad-option/code.txt

# A damaged data file: the same message on standard output and exit code 1.
for side in linux windows; do
  mkdir -p "$work/$side/damaged"
  cp -r "$data" "$work/$side/damaged/data"
  rm -rf "$work/$side/damaged/data/contact"
done
motion=3d/motion01.vyn
for side in linux windows; do
  head -c 7 "$data/$motion" >"$work/$side/damaged/data/$motion"
done
run linux "$work/linux/damaged" "$root/build/demo" --headless --data data --end 3
run windows "$work/windows/damaged" "$root/build-win/demo.exe" --headless --data data --end 3
same "damaged $motion: message" damaged/out.txt
same "damaged $motion: exit code" damaged/code.txt
[ "$(cat "$work/linux/damaged/code.txt")" = 1 ] || fail "damaged $motion: exit code $(cat "$work/linux/damaged/code.txt"), not 1"

# The video path. Natively the stand-in is ffmpeg on the PATH; on Windows it
# is ffmpeg.exe beside a copy of the program, then on the PATH (WINEPATH).
video_args=(--data "$data" --start 30 --end 31.5 --video "my show.mp4" --video-size 640x480)
mkdir -p "$work/linux/bin" "$work/windows/beside" "$work/windows/path-bin"
cp build/encoder-stand-in "$work/linux/bin/ffmpeg"
cp build-win/demo.exe "$work/windows/beside/"
cp build-win/encoder-stand-in.exe "$work/windows/beside/ffmpeg.exe"
cp build-win/encoder-stand-in.exe "$work/windows/path-bin/ffmpeg.exe"
mkdir -p "$work/linux/video" "$work/windows/video" "$work/windows/video-path"
echo "an old file" >"$work/windows/video/my show.mp4"
PATH=$work/linux/bin:$PATH run linux "$work/linux/video" "$root/build/demo" "${video_args[@]}"
run windows "$work/windows/video" "$work/windows/beside/demo.exe" "${video_args[@]}"
WINEPATH="Z:${work//\//\\}\\windows\\path-bin" \
  run windows "$work/windows/video-path" "$root/build-win/demo.exe" "${video_args[@]}"
for dir in video video-path; do
  if [ "$(cat "$work/windows/$dir/code.txt")" = 0 ] && cmp -s "$work/linux/video/my show.mp4" "$work/windows/$dir/my show.mp4"
  then pass "video through the stand-in encoder ($dir)"
  else fail "video through the stand-in encoder ($dir): exit $(cat "$work/windows/$dir/code.txt"), $(cat "$work/windows/$dir/err.txt" | tail -n 2)"
  fi
  leftovers=$(cd "$work/windows/$dir" && ls -A | grep -v -x -e out.raw -e err.raw -e out.txt -e err.txt -e code.txt -e "my show.mp4" || true)
  [ -z "$leftovers" ] || fail "video ($dir): files left behind: $leftovers"
done
run windows "$work/windows/no-encoder" "$root/build-win/demo.exe" "${video_args[@]}"
if [ "$(cat "$work/windows/no-encoder/code.txt")" = 1 ] && grep -q "ffmpeg program is not installed" "$work/windows/no-encoder/err.txt"
then pass "video without an encoder: exit 1 and the message"
else fail "video without an encoder: exit $(cat "$work/windows/no-encoder/code.txt")"
fi

# The window on a virtual X server (white, so that the window stands out),
# without sound: a screenshot of the whole screen while the show plays in a
# window three times 320 x 240.
shot=$work/window.png
# Wine's server outlives its last program by a few seconds, and the desktop it
# started for the headless runs above has no display: a window opened while it
# lingers fails ("cannot create the window"). Each X test starts its own.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
xvfb-run -a -s "-screen 0 1280x1024x24 -wr" bash -c '
  "$1" "$2" --window --data "$3" --start 100 --end 125 /nosound >"$4/window.log" 2>&1 &
  pid=$!
  for _ in $(seq 60); do xdotool search --name "^Corvane$" >/dev/null 2>&1 && break; sleep 0.5; done
  sleep 4
  import -window root "$5"
  # The show ends by itself at 125 s; a hung one is stopped.
  for _ in $(seq 40); do kill -0 $pid 2>/dev/null || break; sleep 1; done
  kill $pid 2>/dev/null || true
  wait $pid' window "$wine" "$root/build-win/demo.exe" "$data" "$work" "$shot" || true
window_size=$( [ -f "$shot" ] && convert "$shot" -trim -format '%wx%h' info: || echo none)
if [ "$window_size" = 960x720 ] && [ "$(convert "$shot" -format '%[fx:maxima.intensity>0.1]' info:)" = 1 ]
then pass "the window under Wine on Xvfb, 960 x 720 (screenshot $shot)"
else fail "the window under Wine on Xvfb: $window_size, not 960x720 (screenshot $shot): $(tail -n 3 "$work/window.log")"
fi

# Started without a console (start makes a new one, as a double-click does),
# a failing program shows its message in a box captioned Corvane, and ends
# with its exit code once OK is clicked.
box=$work/message-box.png
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
box_code=$(xvfb-run -a -s "-screen 0 800x600x24 -wr" bash -c '
  "$1" cmd /c start "" /wait "$2" --data nowhere </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 60); do xdotool search --name "^Corvane$" >/dev/null 2>&1 && break; sleep 0.5; done
  sleep 1
  box=$(xdotool search --name "^Corvane$" | head -n1)
  if [ -n "$box" ]; then
    import -window root "$3"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) click 1   # OK
  fi
  for _ in $(seq 30); do kill -0 $pid 2>/dev/null || break; sleep 1; done
  kill $pid 2>/dev/null || true
  code=0; wait $pid || code=$?; echo $code' \
  box "$wine" "Z:${root//\//\\}\\build-win\\demo.exe" "$box" 2>/dev/null || true)
if [ -f "$box" ] && [ "$box_code" = 1 ]; then pass "message box without a console, exit 1 after OK (screenshot $box)"
else fail "message box without a console: exit ${box_code:-none}, screenshot ${box}"
fi

if [ $failures -ne 0 ]; then
  echo "test-windows.sh: $failures check(s) failed; see $work" >&2
  exit 1
fi
echo "test-windows.sh: every check passed" >&2
