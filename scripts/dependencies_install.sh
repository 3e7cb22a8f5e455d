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
    # The page: the core compiled to WebAssembly, and two browsers to test
    # it (with the fonts of its Japanese texts). Node.js builds the page and
    # drives the browsers: the machine's own where there is one, else
    # Debian's (nodejs, and npm below). ERFA's source comes below.
    --web)
      packages+=(clang-22 lld-22 libc++-22-dev-wasm32 libc++abi-22-dev-wasm32
                 libclang-rt-22-dev-wasm32 wasi-libc chromium firefox-esr
                 fonts-noto-cjk)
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

# ERFA's source as Debian ships it, unpacked where the web preset compiles
# it from (build/erfa-source, LUMDAT_ERFA_SOURCE): the page makes its
# heliocentric and barycentric dates with the same library the command line
# links. apt-get checks the files against Debian's signed source index,
# which a deb-src entry for the machine's own Debian archive brings.
erfa_source_fetch() {
  local folder download list=/etc/apt/sources.list.d/lumdat2std-source.sources
  folder=$(dirname "$0")/../build/erfa-source
  [ -f "$folder/src/erfa.h" ] && return
  if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
    local archive
    archive=$(apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(SUITE)' 2>/dev/null |
              awk '$1 == "deb" && $3 !~ /-(security|updates|backports)$/ { print $2; exit }')
    archive=${archive%/}
    echo "Adding Debian's source archive ($archive) for ERFA's source: $list"
    printf '%s\n' 'Types: deb-src' "URIs: $archive" "Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")" \
      'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
      "${as_root[@]}" tee "$list" >/dev/null
    "${as_root[@]}" apt-get update -qq
  fi
  download=$(mktemp -d)
  # As root, apt warns that it downloads unsandboxed: that is all it says.
  (cd "$download" && apt-get source --download-only -qq erfa 2>&1 | grep -v unsandboxed >&2 || true)
  mkdir -p "$folder"
  tar -xzf "$download"/erfa_*.orig.tar.gz -C "$folder" --strip-components=1
  rm -rf "$download"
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
  erfa_source_fetch
fi
