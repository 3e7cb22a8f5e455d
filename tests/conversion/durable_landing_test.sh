#!/usr/bin/env bash
# Checks from the system calls of a real run that the reports land together
# and durably: both are written to unnamed files (O_TMPFILE) in the folder,
# both are synced, then named (linkat), then put in place (the std report
# exchanged with the earlier one, the vsnet report, which had none, moved in
# without replacing anything), then the earlier std report is removed and
# the folder is synced, in that order.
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
