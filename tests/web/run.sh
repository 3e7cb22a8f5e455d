#!/usr/bin/env bash
# Builds the page and runs its browser suite against the command line.
# Usage: tests/web/run.sh PROGRAM [--screenshot]
#   PROGRAM       the built lumdat2std command line to compare with
#   --screenshot  also write docs/web.png, the page after the sample night
set -euo pipefail
cd "$(dirname "$0")/../.."
program=$(realpath "$1")
bash scripts/web_build.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
export LUMDAT_PROGRAM=$program LUMDAT_PAGE=$PWD/build/web/lumdat2std.html LUMDAT_SOURCE_DIR=$PWD
[ "${2:-}" = --screenshot ] && export LUMDAT_SCREENSHOT=$PWD/docs/web.png
cd tests/web && node --test page.test.mjs
