#!/usr/bin/env bash
# Times lumdat2std on a 1,000,000-line input against copying the same file
# twice with dd, on the same file system and in the same run, and prints the
# ratio of the medians of nine rounds and the converter's peak memory.
# The default folder is on tmpfs (/dev/shm), where writing a file to the
# disk costs nothing, so the figure is the program's own cost.
# Usage: bench/speed.sh [--dir DIR] [--rising] [--busy] [--extras] [--site]
#                       [--against OLD_BUILD_DIR] [BUILD_DIR] [LINES]
#   --dir DIR  work in DIR (for instance a folder on the project's disk)
#   --rising   a night of a real camera instead: times rising by 31 s from
#              exposure to exposure (over days, months and years), magnitudes
#              of a slow curve with small noise
#   --busy     keep the other core busy (yes > /dev/null) while timing
#   --extras   also time the run with --summary --plot --aavso against it,
#              and copying the two files it adds (their bytes alone)
#   --site     also time the run with --minimum --ra --dec, and the same with
#              --site: what the site's dates add to the time of minimum
#   --against OLD_BUILD_DIR
#              with --site, time OLD_BUILD_DIR's program the same way, in
#              turns with BUILD_DIR's in each round
# BUILD_DIR defaults to build/default, LINES to 1000000.
set -euo pipefail
cd "$(dirname "$0")/.."
base=/dev/shm
busy=false
extras=false
rising=false
site=false
against=
while [ $# -gt 0 ]; do
  case $1 in
    --dir) base=$2; shift 2 ;;
    --busy) busy=true; shift ;;
    --rising) rising=true; shift ;;
    --extras) extras=true; shift ;;
    --site) site=true; shift ;;
    --against) against=$2; shift 2 ;;
    *) break ;;
  esac
done
build=${1:-build/default}
lines=${2:-1000000}
program="$build/cli/lumdat2std"
[ -x "$program" ] || { echo "no $program: build first (cmake --preset default && cmake --build --preset default)" >&2; exit 1; }
old_program=
if [ -n "$against" ]; then
  old_program="$against/cli/lumdat2std"
  [ -x "$old_program" ] || { echo "no $old_program" >&2; exit 1; }
fi
if [ ! -x /usr/bin/time ]; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y --no-install-recommends time >/dev/null
fi

work=$(mktemp -d "$base/lumdat-speed.XXXXXX")
busy_pid=
cleanup() {
  [ -z "$busy_pid" ] || kill "$busy_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
input="$work/night.txt"
if $rising; then
# Exposures every 31 s from 2004-01-01 20:00 local, both layouts, the
# variable on a slow wave with noise of a few hundredths.
awk -v n="$lines" 'BEGIN {
  split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
  srand(1115); y = 4; mo = 1; d = 1; t = 72000
  for (i = 0; i < n; i++) {
    h = int(t / 3600); m = int(t / 60) % 60; s = t % 60
    v = -10.2 + 0.4 * sin(i / 300) + (rand() - 0.5) * 0.04
    c = -9.10 + (rand() - 0.5) * 0.02; k = -8.12 + (rand() - 0.5) * 0.02
    if (i % 2)
      printf "%02d/%02d/%02d %02d:%02d:%02d 030 %12.2f %11.2f %10.2f\r\n", d, mo, y, h, m, s, k, c, v
    else
      printf "%02d/%02d/%02d %02d:%02d:%02d 030 %13.3f %12.3f %11.3f\r\n", d, mo, y, h, m, s, k, c, v
    t += 31
    if (t >= 86400) {
      t -= 86400; d++
      if (d > length_of[mo] + (mo == 2 && y % 4 == 0)) { d = 1; mo++ }
      if (mo > 12) { mo = 1; y++ }
    }
  }
}' > "$input"
else
  awk -v n="$lines" -f bench/long_night.awk > "$input"
fi
size=$(stat -c %s "$input")
if $busy; then
  yes > /dev/null &
  busy_pid=$!
fi

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
convert_times=(); copy_times=(); extras_times=(); extras_copy_times=()
# With --site: the time of minimum, without and with the site, of this build
# and of the one --against names.
minimum=(-q --minimum --ra 00:44:18.3 --dec +69:38:07)
site_place=(--site 49.2083,16.5847,300)
minimum_times=(); site_times=(); old_minimum_times=(); old_site_times=()
# Times `$@` (its exit status, 1 for a dip refused, does not matter).
timed() { local t0; t0=$(now); "$@" "$input" >/dev/null 2>&1 || true; calc "$(now) - $t0"; }
for round in 1 2 3 4 5 6 7 8 9; do
  t0=$(now); "$program" -q "$input"; t1=$(now)
  dd if="$input" of="$work/copy1" bs=1M status=none
  dd if="$input" of="$work/copy2" bs=1M status=none
  t2=$(now)
  convert_times+=("$(calc "$t1 - $t0")")
  copy_times+=("$(calc "$t2 - $t1")")
  if $extras; then
    t3=$(now); "$program" -q --summary --plot --aavso --aavso-observer XYZ --aavso-name RZCas "$input" >/dev/null; t4=$(now)
    dd if="$work/night.aavso.txt" of="$work/copy3" bs=1M status=none
    dd if="$work/night.svg" of="$work/copy4" bs=1M status=none
    t5=$(now)
    extras_times+=("$(calc "$t4 - $t3")")
    extras_copy_times+=("$(calc "$t5 - $t4")")
  fi
  if $site; then
    minimum_times+=("$(timed "$program" "${minimum[@]}")")
    site_times+=("$(timed "$program" "${minimum[@]}" "${site_place[@]}")")
    if [ -n "$old_program" ]; then
      old_minimum_times+=("$(timed "$old_program" "${minimum[@]}")")
      old_site_times+=("$(timed "$old_program" "${minimum[@]}" "${site_place[@]}")")
    fi
  fi
done
convert=$(printf '%s\n' "${convert_times[@]}" | median)
copy=$(printf '%s\n' "${copy_times[@]}" | median)
peak=$(/usr/bin/time -f %M "$program" -q "$input" 2>&1 >/dev/null | tail -1)

printf 'input: %d lines, %.1f MB, in %s%s\n' "$lines" "$(calc "$size / 1000000")" \
  "$(df --output=fstype "$work" | tail -1)" "$($busy && echo ', other core busy' || true)"
printf 'lumdat2std:        %.3f s (median of 9)\n' "$convert"
printf 'dd copy, twice:    %.3f s (median of 9)\n' "$copy"
printf 'ratio:             %.2f\n' "$(calc "$convert / $copy")"
printf 'peak memory:       %.1f MiB\n' "$(calc "$peak / 1024")"
if $extras; then
  with=$(printf '%s\n' "${extras_times[@]}" | median)
  peak=$(/usr/bin/time -f %M "$program" -q --summary --plot --aavso --aavso-observer XYZ --aavso-name RZCas "$input" 2>&1 >/dev/null | tail -1)
  added=$(printf '%s\n' "${extras_copy_times[@]}" | median)
  printf 'with --summary --plot --aavso: %.3f s (median of 9), %.2f times the run without, peak %.1f MiB\n' \
    "$with" "$(calc "$with / $convert")" "$(calc "$peak / 1024")"
  printf 'dd copy of the AAVSO report and the picture: %.3f s (median of 9): the run without and their bytes alone make %.2f times\n' \
    "$added" "$(calc "($convert + $added) / $convert")"
  printf 'with all three against the run without and that copy: %.2f\n' \
    "$(calc "$with / ($convert + $added)")"
fi
if $site; then
  # "NAME: without s, with --site s, ratio" from two lists of times.
  site_tell() {
    local name=$1 without with
    without=$(printf '%s\n' "${!2}" | median)
    with=$(printf '%s\n' "${!3}" | median)
    printf '%s --minimum --ra --dec: %.3f s, with --site: %.3f s (medians of 9), %.2f times\n' \
      "$name" "$without" "$with" "$(calc "$with / $without")"
  }
  site_tell "$program" 'minimum_times[@]' 'site_times[@]'
  [ -z "$old_program" ] || site_tell "$old_program" 'old_minimum_times[@]' 'old_site_times[@]'
fi
