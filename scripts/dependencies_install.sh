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
web=0
for choice in "$@"; do
  case $choice in
    --screenshot) packages+=(xvfb x11-utils imagemagick xdotool) ;;
    --package) packages+=(dpkg-dev file lintian desktop-file-utils man-db) ;;
    # The page: the core compiled to WebAssembly, and a browser to test it.
    # Node.js builds the page and drives the browser: the machine's own
    # where there is one, else Debian's (nodejs, and npm below).
    --web)
      packages+=(clang-22 lld-22 libc++-22-dev-wasm32 libc++abi-22-dev-wasm32
                 libclang-rt-22-dev-wasm32 wasi-libc chromium)
      command -v node >/dev/null || packages+=(nodejs)
      web=1 ;;
  esac
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
updated=0
# Installs those of the packages named that are not installed yet.
missing_install() {
  local package status missing=()
  for package; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  if [ ${#as_root[@]} -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "lumdat2std: run this as root or install sudo; missing: ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  ((updated)) || "${as_root[@]}" apt-get update -qq
  updated=1
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

missing_install "${packages[@]}"

if ((web)); then
  # Debian's nodejs comes without npm; a Node.js packaged elsewhere (such
  # as NodeSource's) has its own, which Debian's npm would conflict with.
  if ! command -v npm >/dev/null &&
     ! dpkg-query -W -f='${Provides}' nodejs 2>/dev/null | grep -qw npm; then
    missing_install npm
  fi
  # puppeteer-core, which drives the browser in the page's tests, needs 18.
  if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 18 ? 0 : 1)' 2>/dev/null; then
    echo "lumdat2std: the page needs Node.js 18 or newer; node is" \
         "$(node --version 2>/dev/null || echo missing)" >&2
    exit 1
  fi
fi
