#!/usr/bin/env bash
# Installs what is missing, builds lumdat2std and runs every test: the unit
# and window tests (warnings as errors), a one-minute smoke of each fuzz
# target, every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and last a smoke test of the Debian package
# (built, installed, used and purged again). The page is built (the web
# preset) and tested in headless Chromium against the command line after
# the unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/dependencies_install.sh --web
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

echo "=== Build and test (warnings are errors)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

echo "=== The page: built to WebAssembly, tested in headless Chromium"
bash tests/web/run.sh build/ci/cli/lumdat2std

echo "=== Fuzz smoke (60 s per target)"
bash fuzz/smoke.sh 60

# Last of the ctest suites: the run ends with the test runner's summary,
# then the package smoke's one line.
echo "=== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# Installs the package for a moment: needs root or sudo, and no lumdat2std
# package installed. Ends the run with its own one-line summary.
echo "=== Package smoke: build, install, use and purge the Debian package"
bash scripts/package_test.sh
