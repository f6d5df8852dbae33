# Sourced by every script that builds libmpg123 (tools/deps/debian-source.sh,
# tools/windows-deps.sh): one configuration for the native, web and Windows builds.
#
# libmpg123 is built alike for every platform: the portable decoder only (no
# assembly), no output modules, no network. Its configure script adds
# -ffast-math, which lets each compiler reorder the decoder's sums in its own
# way; the sound then differs in the last bit from one compiler to another.
# -fno-fast-math (after it) keeps every build's arithmetic IEEE-exact, so the
# decoded samples are the same bytes on Linux, Windows and the web.
MPG123_CONFIGURE=(--disable-shared --enable-static --disable-modules --enable-network=no --enable-buffer=no
                  --with-audio=dummy --with-cpu=generic_fpu)
MPG123_CFLAGS="-O2 -ffp-contract=off -fno-fast-math"
