#!/usr/bin/env bash
# Writes the README.txt of the Windows archive: how to play there, then the
# keys, the options and the exit codes taken from README.md itself, so that
# the two cannot drift. Plain text, 78 columns, CRLF line ends.
# Usage: packaging/windows/readme.sh README.md VERSION OUTPUT
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 README.md VERSION OUTPUT" >&2; exit 2; }
readme=$1 version=$2 output=$3

# The table that follows the line starting with $2, or the paragraph that
# starts with $2, from README.md; Markdown marks and references to its other
# sections removed, plain ASCII signs, words wrapped.
extract() {
  sed -e 's/`//g' -e 's/×/x/g' -e 's/[−–]/-/g' -e 's/…/.../g' -e 's/ (see below)//' "$readme" |
  awk -v mode="$1" -v anchor="$2" '
    function flush_words(indent, first,    n, i, words, line, width) {
      n = split(first, words, " ")
      line = ""
      for (i = 1; i <= n; i++) {
        if (line != "" && length(line) + 1 + length(words[i]) > 78 - indent) {
          print pad(indent) line
          line = words[i]
        } else
          line = line == "" ? words[i] : line " " words[i]
      }
      if (line != "") print pad(indent) line
    }
    function pad(n,    s) { s = ""; while (n-- > 0) s = s " "; return s }
    function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
    BEGIN { found = 0; done = 0; text = "" }
    done { next }
    !found && index($0, anchor) == 1 { found = 1; if (mode == "paragraph") { text = $0; next } else next }
    found && mode == "paragraph" {
      if ($0 == "") { done = 1; next }
      text = text " " $0; next
    }
    found && mode == "table" {
      if ($0 ~ /^\|/) {
        if ($0 ~ /^\|[-| ]+\|$/) next
        n = split($0, cells, "|")
        key = trim(cells[2]); what = trim(cells[3])
        if (key == "key" || key == "option") next
        if (what == "") { print "  " key; next }
        if (length(key) > 20) { print "  " key; flush_words(24, what) }
        else {
          n = split(what, words, " "); line = ""; first = 1; indent = 24
          for (i = 1; i <= n; i++) {
            if (line != "" && length(line) + 1 + length(words[i]) > 78 - indent) {
              if (first) { printf "  %-22s%s\n", key, line; first = 0 } else print pad(indent) line
              line = words[i]
            } else line = line == "" ? words[i] : line " " words[i]
          }
          if (first) printf "  %-22s%s\n", key, line; else print pad(indent) line
        }
        started = 1; next
      }
      if (started) done = 1
      next
    }
    END {
      if (!found) { print "readme.sh: README.md has no \"" anchor "\"" > "/dev/stderr"; exit 1 }
      if (mode == "paragraph") flush_words(0, text)
    }'
}

{
  cat <<EOT
Corvane $version for 64-bit Windows
====================================

EOT
  extract paragraph "A real-time, software-rendered"
  cat <<'EOT'

How to play
-----------

Keep the folder as it is unpacked: the programs find the data folder beside
them. Double-click demo.exe: the show plays full screen on the desktop's own
mode with its sound, and ends by itself after four and a half minutes.
demo-lite.exe is the same show without the /vblank and /soundsync options.
Options are given from a command prompt, or in a shortcut's target, e.g.:

    demo.exe --window
    demo.exe /v 3 /b 2 /fps
    demo.exe --video show.mp4     (ffmpeg.exe beside demo.exe or on the PATH)

Started from a command prompt, the program writes its messages there;
started by a double-click, it shows them in a message box.

Keys
----

EOT
  extract table "Keys while the show plays:"
  cat <<'EOT'

Options
-------

EOT
  extract table "Our options"
  echo
  extract paragraph "The show's own slash options:"
  echo
  extract paragraph "Exit codes:"
} | sed 's/$/\r/' > "$output"
