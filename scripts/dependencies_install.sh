#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing lumdat2std need,
# only those that are missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  qt6-base-dev fonts-dejavu-core
  clang libclang-rt-14-dev
  strace libxml2-utils librsvg2-bin
  liberfa-dev
)
for choice in "$@"; do
  case $choice in
    --screenshot) packages+=(xvfb x11-utils imagemagick xdotool) ;;
    --package) packages+=(dpkg-dev file lintian desktop-file-utils man-db) ;;
    # The page: the core compiled to WebAssembly, and a browser to test it.
    # Node and npm come from the machine (Debian's would conflict).
    --web)
      packages+=(clang-22 lld-22 libc++-22-dev-wasm32 libc++abi-22-dev-wasm32
                 libclang-rt-22-dev-wasm32 wasi-libc chromium)
      command -v node >/dev/null && command -v npm >/dev/null || {
        echo "lumdat2std: the page's build and tests need node and npm" >&2
        exit 1
      } ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "lumdat2std: run this as root or install sudo; missing: ${missing[*]}" >&2
    exit 1
  }
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
