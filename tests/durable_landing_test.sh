#!/usr/bin/env bash
# Checks from the system calls of a real run that the reports land as a
# pair and durably: both temporaries are synced and closed before the first
# is renamed over its report, and the folder is synced after the second.
#
# Usage: durable_landing_test.sh PROGRAM SAMPLE_INPUT
set -euo pipefail

program=$1
sample=$2
command -v strace >/dev/null || { echo "strace is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sample" "$work/night.txt"
echo "an earlier report" >"$work/night.std"
strace -o "$work/trace" -e trace=openat,fsync,close,rename "$program" -q \
    "$work/night.txt"

# Each temporary's descriptor, and the order of the calls that matter.
awk -v folder="$work" '
    # Descriptors are reused: a temporary counts until its close.
    /openat\(.*\.night\.(std|vst)\.tmp-.*= [0-9]+$/ {
        fd = $NF; open_temporary[fd] = ++opened }
    $0 ~ "openat\\(AT_FDCWD, \"" folder "\", .*O_DIRECTORY" { folder_fd = $NF }
    /^fsync\(/ { fd = substr($1, 7) + 0
        if (fd in open_temporary) synced[open_temporary[fd]] = NR
        else if (fd == folder_fd) folder_synced = NR }
    /^close\(/ { fd = substr($1, 7) + 0
        if (fd in open_temporary) { closed[open_temporary[fd]] = NR
                                    delete open_temporary[fd] }
        if (fd == folder_fd) folder_fd = -1 }
    /^rename\(/ { renames++; if (renames == 1) first = NR; last = NR }
    END {
        fail = 0
        if (opened != 2 || renames != 2) {
            print "expected two temporaries and two renames, found " \
                  opened " and " renames; exit 1 }
        for (t = 1; t <= 2; t++) {
            if (!(t in synced) || synced[t] > first) {
                print "temporary " t " not synced before the first rename"; fail = 1 }
            if (!(t in closed) || closed[t] > first) {
                print "temporary " t " not closed before the first rename"; fail = 1 }
        }
        if (!folder_synced || folder_synced < last) {
            print "the folder is not synced after the second rename"; fail = 1 }
        exit fail
    }' "$work/trace" || { cat "$work/trace" >&2; exit 1; }
