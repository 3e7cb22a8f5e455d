#!/usr/bin/env bash
# Installs what is missing, builds lumdat2std and runs every test: the unit
# and window tests (warnings as errors), a one-minute smoke of each fuzz
# target, and every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/dependencies_install.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

echo "=== Build and test (warnings are errors)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

echo "=== Fuzz smoke (60 s per target)"
bash fuzz/smoke.sh 60

# Last, so that the run ends with the test runner's own summary.
echo "=== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
