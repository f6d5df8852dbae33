# Sourced by the scripts that build the show's libraries from Debian's source
# packages (tools/native-deps.sh, tools/web-deps.sh). The caller sets
#   root    the clone,
#   deps    its work folder (apt state, sources, build folders),
#   prefix  where the libraries are installed,
#   who     its name, for messages.
# The sources come through a private apt configuration
# (tools/deps/debian-sources.list), so the machine's own apt set-up is left as
# it is. Each library is built once per version and recipe.

apt_dir=$deps/apt
apt_private=(
  -o Dir::Etc::sourcelist="$root/tools/deps/debian-sources.list"
  -o Dir::Etc::sourceparts=-
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
  -o APT::Get::List-Cleanup=0
)

# The source version of an installed Debian package: the versions the builds
# are pinned to.
source_version() {
  dpkg-query -W -f='${source:Version}' "$1"
}

# Every file a .dsc lists but the upstream signature is present and has the
# SHA-256 sum the .dsc gives (apt has checked the .dsc against the archive's
# signed index).
verify_sources() {  # dsc
  local dsc=$1 dir sum size name count=0
  dir=$(dirname "$dsc")
  while read -r sum size name; do
    case $name in *.asc) continue ;; esac
    [ -f "$dir/$name" ] || return 1
    echo "$sum  $dir/$name" | sha256sum --quiet -c - || return 1
    count=$((count + 1))
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
  [ "$count" -gt 0 ]
}

fetch() {  # package version -> unpacked source directory under $deps/src
  local package=$1 version=$2
  local dir="$deps/src/$package-${version#*:}"   # no epoch: a colon upsets include paths
  if [ -f "$dir/.unpacked" ]; then echo "$dir"; return; fi
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps/src"
  if [ ! -f "$apt_dir/.updated" ]; then
    apt-get "${apt_private[@]}" update -qq >&2
    touch "$apt_dir/.updated"
  fi
  local work
  work=$(mktemp -d "$deps/src/fetch.XXXXXX")
  # A detached upstream signature the archive lacks fails the fetch although
  # every other file the .dsc lists has come.
  (cd "$work" && apt-get "${apt_private[@]}" source --download-only -qq "$package=$version" >>apt.log 2>&1) || true
  local dsc
  dsc=$(ls "$work"/*.dsc 2>/dev/null | head -n 1)
  if [ -z "$dsc" ]; then
    # A security update the archive has since replaced: its successor, of
    # the same upstream release.
    echo "$who: $package $version is not in the archive; taking the newest source it has" >&2
    local other
    for other in $(apt-cache "${apt_private[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
      (cd "$work" && apt-get "${apt_private[@]}" source --download-only -qq "$package=$other" >>apt.log 2>&1) || true
      dsc=$(ls "$work"/*.dsc 2>/dev/null | head -n 1)
      [ -n "$dsc" ] && break
    done
  fi
  if [ -z "$dsc" ]; then
    cat "$work/apt.log" >&2
    echo "$who: cannot fetch the source of $package $version" >&2
    exit 1
  fi
  verify_sources "$dsc" || { echo "$who: the source files of $package do not match their .dsc" >&2; exit 1; }
  rm -rf "$dir"
  # The sums are checked above; --no-check lets the missing signature pass.
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  rm -rf "$work"
  touch "$dir/.unpacked"
  echo "$dir"
}

# Builds one library unless its stamp says it is built: fetches its source
# and runs the recipe with the source and a fresh build directory. The stamp
# names the version and a digest of the recipe, so a changed recipe rebuilds.
build() {  # library source-package version recipe
  local digest
  digest=$( { declare -f "$4"; cat "$root/tools/deps/mpg123-config.sh"; } | sha256sum | cut -c1-12)
  local stamp="$prefix/.$1-$3-$digest"
  [ -f "$stamp" ] && return
  local src out="$deps/build/$1"
  src=$(fetch "$2" "$3")
  rm -f "$prefix/.$1-"*
  rm -rf "$out" && mkdir -p "$out" "$prefix/lib" "$prefix/include" "$prefix/bin"
  "$4" "$src" "$out"
  touch "$stamp"
}

source "$root/tools/deps/mpg123-config.sh"
