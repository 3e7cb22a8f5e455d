#!/usr/bin/env bash
# Builds the page build/web/lumdat2std.html: the conversion core compiled to
# WebAssembly with clang for wasm32-wasi, and the page's HTML, CSS and
# JavaScript, all in one file that works offline, opened straight from disk.
# The core's sources are those of conversion/CMakeLists.txt and
# night/CMakeLists.txt, less the files and the run over them (the page has
# none).
# Usage: scripts/web_build.sh [OUT_DIR]   (default build/web)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/web}
cxx=${CXX_WASM:-clang++-22}
command -v "$cxx" >/dev/null || {
  echo "web_build: $cxx not found; run scripts/dependencies_install.sh --web" >&2
  exit 1
}
command -v node >/dev/null || { echo "web_build: node not found" >&2; exit 1; }

# The .cpp files listed in a CMakeLists.txt's add_library.
library_sources() {
  awk -v dir="$(dirname "$1")" '
    /add_library\(/ { inside = 1; next }
    inside && /\)/ { inside = 0 }
    inside && $1 ~ /\.cpp$/ { print dir "/" $1 }' "$1"
}
sources=()
while read -r source; do
  case $source in
    # Files, their landing and the run over them: none on a page, which
    # converts in memory.
    */file_channels.cpp | */conversion_run.cpp) ;;
    # Heliocentric and barycentric dates need ERFA, which has no WebAssembly
    # build; the page offers no star position, and refuses them.
    */sky_dates.cpp) ;;
    *) sources+=("$source") ;;
  esac
done < <(library_sources conversion/CMakeLists.txt; library_sources night/CMakeLists.txt)
sources+=(web/page_run.cpp web/wasm_exceptions.cpp web/sky_dates_refused.cpp)

version=$(sed -n 's/^project(lumdat2std VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
flags=(--target=wasm32-wasi --sysroot=/usr -std=c++20 -O3 -fwasm-exceptions
       -Wall -Wextra -Wpedantic -Werror -Wno-deprecated
       "-DLUMDAT_VERSION=\"$version\""
       -Iconversion -Inight)

mkdir -p "$out/objects"
export cxx out
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} sh -c '
  object="$out/objects/$(echo "{}" | tr / _).o"
  if [ ! -e "$object" ] || [ "{}" -nt "$object" ] || [ -n "$(find conversion night web -name "*.hpp" -newer "$object" | head -1)" ]; then
    "$cxx" "$0" "$@" -c "{}" -o "$object"
  fi' "${flags[@]}"
objects=()
for source in "${sources[@]}"; do objects+=("$out/objects/$(echo "$source" | tr / _).o"); done
"$cxx" --target=wasm32-wasi --sysroot=/usr -Wno-deprecated -fwasm-exceptions -mexec-model=reactor -O3 \
  -Wl,--strip-all "${objects[@]}" -o "$out/lumdat2std.wasm"

node web/page_assemble.mjs "$out/lumdat2std.wasm" "$out/lumdat2std.html"
echo "web_build: $out/lumdat2std.html ($(stat -c %s "$out/lumdat2std.html") bytes)"
