#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset) and runs each for SECONDS
# (default 60) on a copy of its checked-in corpus; fails when a target finds
# a fault. A failing input is kept as build/fuzz/artifacts/TARGET-crash-*.
# Usage: fuzz/smoke.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/build/fuzz/artifacts"
failed=()

# fuzz_run TARGET MAX_LEN TIMEOUT: one target on a copy of
# fuzz/corpus/TARGET, an input that runs TIMEOUT seconds a fault.
fuzz_run() {
  local target=$1 max_len=$2 timeout=$3
  local corpus="$work/$target" log="$work/$target.log"
  mkdir "$corpus"
  cp "$root/fuzz/corpus/$target"/* "$corpus/"
  echo "--- $target: $seconds s"
  # Run from the work folder: libFuzzer may drop files into its directory.
  if (cd "$work" && "$root/build/fuzz/fuzz/$target" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" \
        -print_final_stats=1 \
        -artifact_prefix="$root/build/fuzz/artifacts/$target-" \
        "$corpus" >"$log" 2>&1); then
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|Done)' "$log" || true
  else
    tail -n 60 "$log"
    echo "fuzz smoke: $target failed; its input is in build/fuzz/artifacts/"
    failed+=("$target")
  fi
}

# A whole input file (header line and some lines of the night), and short
# texts and doubles for the number readers and writers.
fuzz_run run_fuzz 8192 25
fuzz_run format_fuzz 1024 25
# A night of some 250 lines with its typed values (or 4000 points) and a
# table of minima: the time of minimum on it takes well under a second
# under the sanitizers. The typed values and a table of minima with a few
# nights to add.
fuzz_run night_fuzz 16384 10
fuzz_run values_fuzz 8192 10

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz smoke: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz smoke: every target ran $seconds s without a fault"
