#!/usr/bin/env bash
# Runs every command shown in the documentation and checks that it prints
# what the documentation shows: each fenced block whose first line starts
# with "$ " is a session of commands ("$ " lines) and their output (the
# lines up to the next command; a report's CR LF line ends are shown as
# LF). A file's sessions run in order in one
# folder holding a copy of examples/, with the program first on PATH.
# Usage: doc_samples_test.sh PROGRAM SOURCE_DIR FILE.md...
set -euo pipefail

program=$1
source_dir=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program" "$work/bin/lumdat2std"

failures=0
sessions=0
for doc in "$@"; do
    folder="$work/run"
    rm -rf "$folder"
    mkdir "$folder"
    cp -r "$source_dir/examples" "$folder/examples"
    # Each session as records: "C<TAB>command" and "O<TAB>output line",
    # and "E" at the block's end.
    while IFS= read -r -d '' session; do
        sessions=$((sessions + 1))
        command=""
        expected=""
        check() {
            [ -n "$command" ] || return 0
            actual=$(cd "$folder" && PATH="$work/bin:$PATH" bash -c "$command" 2>&1 | tr -d '\r') || true
            if [ "$actual" != "$expected" ]; then
                echo "$doc: \$ $command"
                diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") |
                    sed 's/^/    /' || true
                failures=$((failures + 1))
            fi
        }
        while IFS= read -r line; do
            if [[ $line == '$ '* ]]; then
                check
                command=${line#\$ }
                expected=""
            else
                expected+=${expected:+$'\n'}$line
            fi
        done <<<"${session%$'\n'}"
        check
    done < <(awk '
        /^```/ {
            if (inside) { if (session) printf "%s", text "\0"; inside = 0; next }
            inside = 1; session = 0; text = ""; first = 1; next
        }
        inside {
            if (first) { session = ($0 ~ /^\$ /); first = 0 }
            if (session) text = text $0 "\n"
        }' "$doc")
done

if [ "$sessions" -eq 0 ]; then
    echo "no command sessions found in $*"
    exit 1
fi
if [ "$failures" -ne 0 ]; then
    echo "$failures documented commands print something else"
    exit 1
fi
echo "every documented command prints what the documentation shows"
