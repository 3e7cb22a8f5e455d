#!/usr/bin/env bash
# Installs what is missing, builds lumdat2std and starts the window. Without
# a display it converts the sample night instead and shows both reports.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/dependencies_install.sh
cmake --preset default >/dev/null

# Only the program started is built, not the tests and benchmarks.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake --build --preset default --target lumdat2std-gui
  # Started in examples/, the window's input file "lumdat.txt" is the sample.
  cd examples
  exec ../build/default/window/lumdat2std-gui
fi

cmake --build --preset default --target lumdat2std

echo "No display: converting examples/lumdat.txt with the command line."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cp examples/lumdat.txt "$out/"
build/default/cli/lumdat2std "$out/lumdat.txt"
echo "--- std format report ($out/lumdat.std)"
cat "$out/lumdat.std"
echo "--- vsnet format report ($out/lumdat.vst)"
cat "$out/lumdat.vst"
