#!/usr/bin/env bash
# Builds the page (the web preset), tests its exception runtime and runs its
# browser suite, in Chromium and Firefox, against the command line.
# Usage: tests/web/run.sh [PROGRAM] [--screenshot]
#   PROGRAM       the built lumdat2std command line to compare with; without
#                 it, the default preset's is built (that target alone)
#   --screenshot  also write docs/web.png, the page after the sample night
set -euo pipefail
program=
screenshot=
for argument; do
  case $argument in
    --screenshot) screenshot=1 ;;
    *) program=$(realpath "$argument") ;;
  esac
done
cd "$(dirname "$0")/../.."

if [ -z "$program" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target lumdat2std
  program=$PWD/build/default/cli/lumdat2std
fi
cmake --preset web >/dev/null
cmake --build --preset web
ctest --preset web
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
export LUMDAT_PROGRAM=$program LUMDAT_PAGE=$PWD/build/web/lumdat2std.html \
  LUMDAT_CAPPED_PAGE=$PWD/build/web/lumdat2std_capped.html LUMDAT_SOURCE_DIR=$PWD
[ -z "$screenshot" ] || export LUMDAT_SCREENSHOT=$PWD/docs/web.png
cd tests/web && node --test page.test.mjs
