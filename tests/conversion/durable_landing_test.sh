#!/usr/bin/env bash
# Checks from the system calls of a real run that the reports land together
# and durably: both are written to unnamed files (O_TMPFILE) in the folder,
# both are synced, then named (linkat), then put in place (the std report
# exchanged with the earlier one, the vsnet report, which had none, moved in
# without replacing anything), then the earlier std report is removed and
# the folder is synced, in that order. Then, with the std report a symbolic
# link to a file in another folder, that the report lands in that folder
# the same way and the link stays.
#
# Usage: durable_landing_test.sh PROGRAM SAMPLE_INPUT [BASE_FOLDER]
# BASE_FOLDER (default: the system's temporary folder) holds the work folder;
# give one on the disk to see the calls there.
set -euo pipefail

program=$1
sample=$2
base=${3:-${TMPDIR:-/tmp}}
command -v strace >/dev/null || { echo "strace is missing" >&2; exit 1; }

work=$(mktemp -d "$base/durable-landing.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$sample" "$work/night.txt"
echo "an earlier report" >"$work/night.std"
strace -o "$work/trace" \
    -e trace=openat,fsync,close,linkat,renameat2,rename,unlink \
    "$program" -q "$work/night.txt"
echo "file system: $(df --output=fstype "$work" | tail -1)"

awk -v folder="$work" '
    function fail(text) { print text; failed = 1 }
    # Descriptors are reused: an unnamed file counts until its close.
    $0 ~ "openat\\(AT_FDCWD, \"" folder "\", .*O_TMPFILE" && $NF ~ /^[0-9]+$/ {
        unnamed[$NF] = ++opened; opened_at[opened] = NR }
    $0 ~ "openat\\(AT_FDCWD, \"" folder "\", .*O_DIRECTORY" { folder_fd = $NF }
    /^fsync\(/ { fd = substr($1, 7) + 0
        if (fd in unnamed) synced[unnamed[fd]] = NR
        else if (fd == folder_fd) folder_synced = NR }
    /^close\(/ { fd = substr($1, 7) + 0
        if (fd in unnamed) delete unnamed[fd]
        if (fd == folder_fd) folder_fd = -1 }
    /^linkat\(AT_FDCWD, "\/proc\/self\/fd\/[0-9]+", .*\/\.night\.(std|vst)\.tmp-/ {
        match($0, /fd\/[0-9]+/); fd = substr($0, RSTART + 3, RLENGTH - 3) + 0
        if (fd in unnamed) linked[unnamed[fd]] = NR }
    /^renameat2\(.*night\.std", RENAME_EXCHANGE\) = 0/ { std_placed = NR }
    /^renameat2\(.*night\.vst", RENAME_NOREPLACE\) = 0/ { vsnet_placed = NR }
    /^rename\(/ { fail("a plain rename: " $0) }
    /^unlink\(.*\/\.night\.std\.tmp-/ { earlier_removed = NR }
    END {
        if (opened != 2) fail("expected two unnamed files, found " opened + 0)
        for (t = 1; t <= 2; t++) {
            if (!(t in synced)) fail("unnamed file " t " not synced")
            if (!(t in linked)) fail("unnamed file " t " not named")
            if (synced[t] > linked[1] || synced[t] > linked[2])
                fail("unnamed file " t " synced after a file was named")
            if (opened_at[t] > synced[1] || opened_at[t] > synced[2])
                fail("unnamed file " t " opened after a file was synced")
        }
        if (!std_placed) fail("the std report was not exchanged")
        if (!vsnet_placed) fail("the vsnet report was not moved in")
        first = std_placed < vsnet_placed ? std_placed : vsnet_placed
        last = std_placed > vsnet_placed ? std_placed : vsnet_placed
        if (linked[1] > first || linked[2] > first)
            fail("a file was named after the first report was put in place")
        if (!earlier_removed || earlier_removed < last)
            fail("the earlier std report was not removed after both were placed")
        if (!folder_synced || folder_synced < earlier_removed)
            fail("the folder was not synced after the earlier report went")
        exit failed
    }' "$work/trace" || { cat "$work/trace" >&2; exit 1; }

# What a user sees: the new reports, nothing else.
[[ "$(cat "$work/night.std")" != "an earlier report" ]] ||
    { echo "the std report was not replaced" >&2; exit 1; }
leftover=$(cd "$work" && ls -A | grep -vxE 'night\.(txt|std|vst)|trace' || true)
[[ -z $leftover ]] || { echo "left in the folder: $leftover" >&2; exit 1; }
echo "unnamed files, synced, named, exchanged and moved in, earlier report removed, folder synced"

# The std report behind a relative link: written where it leads.
mkdir "$work/kept"
echo "an earlier report" >"$work/kept/night.std"
rm "$work/night.std"
ln -s kept/night.std "$work/night.std"
strace -o "$work/trace" -e trace=openat,fsync,close,linkat,renameat2,rename,unlink \
    "$program" -q "$work/night.txt"
awk -v kept="$work/kept" '
    function fail(text) { print text; failed = 1 }
    $0 ~ "openat\\(AT_FDCWD, \"" kept "\", .*O_TMPFILE" && $NF ~ /^[0-9]+$/ { unnamed = $NF }
    /^fsync\(/ && substr($1, 7) + 0 == unnamed && !synced { synced = NR }
    $0 ~ "^linkat\\(.*\"" kept "/\\.night\\.std\\.tmp-" { linked = NR }
    $0 ~ "^renameat2\\(.*\"" kept "/night\\.std\", RENAME_EXCHANGE\\) = 0" { exchanged = NR }
    $0 ~ "^unlink\\(\"" kept "/\\.night\\.std\\.tmp-" { removed = NR }
    $0 ~ "openat\\(AT_FDCWD, \"" kept "\", .*O_DIRECTORY" { folder_fd = $NF }
    /^fsync\(/ && substr($1, 7) + 0 == folder_fd && removed { folder_synced = NR }
    /^rename\(/ { fail("a plain rename: " $0) }
    END {
        if (unnamed == "") fail("no unnamed file in the folder the link leads to")
        if (!synced || !linked || synced > linked) fail("the file was not synced, then named there")
        if (!exchanged || exchanged < linked) fail("the report the link leads to was not exchanged")
        if (!removed || removed < exchanged) fail("the earlier report was not removed after")
        if (!folder_synced) fail("the folder the link leads to was not synced after")
        exit failed
    }' "$work/trace" || { cat "$work/trace" >&2; exit 1; }
[[ -L $work/night.std && $(readlink "$work/night.std") == kept/night.std ]] ||
    { echo "the link did not stay" >&2; exit 1; }
[[ "$(cat "$work/kept/night.std")" != "an earlier report" ]] ||
    { echo "the report the link leads to was not replaced" >&2; exit 1; }
leftover=$(cd "$work/kept" && ls -A | grep -vx 'night\.std' || true)
[[ -z $leftover ]] || { echo "left beside the report: $leftover" >&2; exit 1; }
echo "through a link: written, synced, exchanged and its folder synced where it leads; the link stays"
