#!/usr/bin/env bash
# Takes a picture of the lumdat2std-gui window on a virtual X screen and
# saves it as docs/window.png. Builds nothing: pass the program's path.
#
# Usage: scripts/window_screenshot.sh [PROGRAM [FOLDER]]
#   PROGRAM  lumdat2std-gui (default build/default/window/lumdat2std-gui)
#   FOLDER   the folder the window starts in (default examples/)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$repo/build/default/window/lumdat2std-gui}
folder=${2:-$repo/examples}
output=$repo/docs/window.png
display=:99

if [[ ! -x $program ]]; then
    echo "window_screenshot.sh: no program at $program (build it first)" >&2
    exit 1
fi
if [[ ! -d $folder ]]; then
    echo "window_screenshot.sh: no folder $folder" >&2
    exit 1
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

runtime=$(mktemp -d)
chmod 700 "$runtime"
xvfb_pid=
program_pid=
cleanup() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "window_screenshot.sh: Xvfb did not start" >&2; exit 1; }

(cd "$folder" && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime" "$program") &
program_pid=$!

window=
for _ in $(seq 100); do
    window=$(xwininfo -root -tree | awk '/"lumdat to std/{print $1; exit}')
    [[ -n $window ]] && break
    sleep 0.1
done
if [[ -z $window ]]; then
    echo "window_screenshot.sh: the window did not come up" >&2
    exit 1
fi
# Let the window paint itself before the picture is taken.
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "saved $output"
