#!/usr/bin/env bash
# Builds the Debian package of lumdat2std with CPack (Release, the command
# line and the window) and prints its path:
# build/package/lumdat2std_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/dependencies_install.sh --package
jobs=$(nproc)

cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs"
# An older version's package would otherwise be left beside the new one.
rm -f build/package/lumdat2std_*.deb
cpack --preset package >/dev/null

debs=(build/package/lumdat2std_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    echo "package_build.sh: expected one package in build/package, found: ${debs[*]}" >&2
    exit 1
fi
echo "${debs[0]}"
