#!/usr/bin/env bash
# Smoke test of the Debian package: builds it, installs it with apt-get,
# uses the installed programs, manual page and desktop entry, runs lintian,
# then purges the package and checks that none of its files is left (also
# when a check failed). Runs as root, or through sudo. Refuses to run when a
# lumdat2std package or any of the package's files is already installed.
#
# Each check prints one line; the last line is
# "package smoke: N passed, M failed", and the exit status is 1 if M > 0.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
        echo "package_test.sh: run this as root or install sudo" >&2
        exit 1
    }
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Others may be installing packages on this machine: wait for dpkg's lock.
apt_get=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=300 -y)

bash scripts/dependencies_install.sh --package || exit 1

status=$(dpkg-query -W -f='${Status}' lumdat2std 2>/dev/null || true)
if [[ -n $status && $status != *not-installed ]]; then
    echo "package_test.sh: a lumdat2std package is on this machine already" \
         "($status); not touching it. Remove it first: apt-get purge lumdat2std" >&2
    exit 1
fi

build_log=$(mktemp)
if ! bash scripts/package_build.sh >"$build_log" 2>&1; then
    cat "$build_log" >&2
    echo "package_test.sh: the package did not build" >&2
    rm -f "$build_log"
    exit 1
fi
deb=./$(tail -n 1 "$build_log")
rm -f "$build_log"
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb (version $version)"

work=$(mktemp -d)
# The package's files (not folders), as absolute paths, taken before
# installing so that the purge can be checked against them.
dpkg -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' >"$work/files"
if [[ ! -s $work/files ]]; then
    echo "package_test.sh: no files listed in $deb" >&2
    rm -rf "$work"
    exit 1
fi
while read -r file; do
    if [[ -e $file || -L $file ]]; then
        echo "package_test.sh: $file exists already (installed by hand?);" \
             "installing the package would overwrite it. Remove it first." >&2
        rm -rf "$work"
        exit 1
    fi
done <"$work/files"

passed=0
failed=0
# check NAME COMMAND...: runs COMMAND, prints one line, and its output if it
# failed.
check() {
    local name=$1 output
    shift
    if output=$("$@" 2>&1); then
        passed=$((passed + 1))
        echo "ok      $name"
    else
        failed=$((failed + 1))
        echo "FAILED  $name"
        [[ -z $output ]] || sed 's/^/        /' <<<"$output"
    fi
}

installed=0
interrupted=0
gui_pid=

files_are_gone() {
    local file left=0
    while read -r file; do
        if [[ -e $file || -L $file ]]; then
            echo "left behind: $file"
            left=1
        fi
    done <"$work/files"
    if [[ -e /usr/share/doc/lumdat2std ]]; then
        echo "left behind: /usr/share/doc/lumdat2std"
        left=1
    fi
    return $left
}

package_is_purged() {
    local status
    status=$(dpkg-query -W -f='${Status}' lumdat2std 2>/dev/null || true)
    [[ -z $status || $status == *not-installed ]] || {
        echo "dpkg still knows the package: $status"
        return 1
    }
}

finish() {
    trap - EXIT INT TERM
    [[ -z $gui_pid ]] || kill -KILL "$gui_pid" 2>/dev/null
    if ((installed)); then
        check "apt-get purge removes the package" "${apt_get[@]}" purge lumdat2std
        check "dpkg no longer knows the package" package_is_purged
        check "none of the package's files is left in /usr" files_are_gone
    fi
    rm -rf "$work"
    if ((interrupted)); then
        failed=$((failed + 1))
        echo "FAILED  interrupted before every check ran"
    fi
    echo "package smoke: $passed passed, $failed failed"
    ((interrupted)) && exit 130
    ((failed == 0)) && exit 0
    exit 1
}
trap finish EXIT
trap 'interrupted=1; exit 130' INT TERM

installed=1
check "apt-get installs $deb" "${apt_get[@]}" install "$deb"
if ! dpkg-query -W -f='${Status}' lumdat2std 2>/dev/null | grep -qx 'install ok installed'; then
    echo "package_test.sh: the package is not installed; the other checks need it" >&2
    exit 1
fi

version_is_printed() {
    local printed
    printed=$(/usr/bin/lumdat2std --version) || return 1
    [[ $printed == "lumdat2std $version" ]] || {
        echo "printed '$printed', the package is version $version"
        return 1
    }
}
check "/usr/bin/lumdat2std --version prints lumdat2std $version" version_is_printed

mkdir "$work/night"
cp examples/lumdat.txt "$work/night/"
check "/usr/bin/lumdat2std converts examples/lumdat.txt" \
    bash -c 'cd "$1" && /usr/bin/lumdat2std lumdat.txt' _ "$work/night"
check "its std report is tests/data/lumdat.std byte for byte" \
    cmp "$work/night/lumdat.std" tests/data/lumdat.std
check "its vsnet report is tests/data/lumdat.vst byte for byte" \
    cmp "$work/night/lumdat.vst" tests/data/lumdat.vst

# A process that ended but was not yet waited for is a zombie: count it as
# ended.
is_running() {
    local state
    state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
    [[ -n $state && $state != Z ]]
}

mkdir -m 700 "$work/runtime"
(cd "$work/night" && exec env QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR="$work/runtime" /usr/bin/lumdat2std-gui) \
    >"$work/gui.log" 2>&1 &
gui_pid=$!
# Not this shell's job any more: no "Terminated" notice when it ends.
disown "$gui_pid"
sleep 2
gui_runs() {
    is_running "$gui_pid" || { cat "$work/gui.log"; return 1; }
}
check "/usr/bin/lumdat2std-gui (offscreen) still runs after 2 s" gui_runs
gui_ends_on_term() {
    is_running "$gui_pid" || { echo "it had ended before"; return 1; }
    kill -TERM "$gui_pid"
    for _ in $(seq 50); do
        is_running "$gui_pid" || return 0
        sleep 0.1
    done
    echo "still running 5 s after SIGTERM"
    return 1
}
check "lumdat2std-gui ends on SIGTERM" gui_ends_on_term
is_running "$gui_pid" || gui_pid=

desktop_entry=/usr/share/applications/lumdat2std.desktop
check "desktop-file-validate accepts $desktop_entry" \
    desktop-file-validate "$desktop_entry"
icon_is_installed() {
    local icon
    icon=$(sed -n 's/^Icon=//p' "$desktop_entry")
    [[ -n $icon ]] || { echo "no Icon= in $desktop_entry"; return 1; }
    compgen -G "/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null || {
        echo "no $icon icon in /usr/share/icons/hicolor"
        return 1
    }
}
check "the desktop entry's icon is in the hicolor theme" icon_is_installed

# A minimal system's dpkg may be told to leave manual pages out of every
# package it installs (path-exclude=/usr/share/man/* in /etc/dpkg/dpkg.cfg.d/).
# There, the page is read from the package itself; elsewhere, the installed
# page is found and read by man.
manual_read() {
    local page text warnings
    export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
    if grep -Eqs '^[[:blank:]]*path-exclude[[:blank:]=]+/usr/share/man' \
        /etc/dpkg/dpkg.cfg.d/*; then
        echo "(dpkg excludes /usr/share/man here: reading the page in the package)"
        dpkg-deb -x "$deb" "$work/extracted" || return 1
        page=$work/extracted/usr/share/man/man1/lumdat2std.1.gz
    else
        page=$(man -w lumdat2std) || return 1
        [[ $page == /usr/share/man/man1/lumdat2std.1.gz ]] || {
            echo "man found $page, not the installed page"
            return 1
        }
    fi
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || { echo "$warnings"; return 1; }
    text=$(man -l "$page") || return 1
    if ! grep -q 'lumdat2std - convert photometry results' <<<"$text" ||
        ! grep -q -- '--ref-mag' <<<"$text" ||
        ! grep -q 'EXIT STATUS' <<<"$text"; then
        echo "the page does not read as expected:"
        head -n 20 <<<"$text"
        return 1
    fi
}
check "man shows the manual page lumdat2std(1) without warnings" manual_read

# lintian says on stderr that it should not run as root; that is expected.
lintian_report=$(lintian "$deb" 2>"$work/lintian.err")
lintian_status=$?
lintian_has_no_errors() {
    # Status 1 is lintian's own failure; 2 means a tag at or above error.
    if ((lintian_status == 1)); then
        cat "$work/lintian.err"
        return 1
    fi
    ! grep '^E:' <<<"$lintian_report"
}
check "lintian reports no error" lintian_has_no_errors
[[ -z $lintian_report ]] || sed 's/^/        lintian: /' <<<"$lintian_report"

depends=$(dpkg -I "$deb" | grep '^ Depends: ')
depends_is_given() {
    [[ -n $depends ]] || { echo "no Depends line"; return 1; }
    # Found by dpkg-shlibdeps, it names at least the C library.
    grep -q 'libc6' <<<"$depends" || { echo "$depends"; return 1; }
}
check "dpkg -I shows a Depends line from the programs' libraries" depends_is_given
[[ -z $depends ]] || echo "       $depends"
