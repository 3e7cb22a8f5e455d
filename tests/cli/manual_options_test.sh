#!/usr/bin/env bash
# Checks that the manual page documents exactly the options that
# `lumdat2std --help` lists, and fails naming each option found in only one.
#
# Usage: manual_options_test.sh PROGRAM MANUAL_PAGE
#
# From --help: the option column of every line that starts with blanks and a
# dash ("  -q, --quiet       print ..."), up to the first two blanks after it.
# From the page: the tag line after each .TP in the OPTIONS section.
set -euo pipefail

program=$1
page=$2

# Prints each short or long option name found in its input, one a line
# ("--ref-mag TEXT" and "--star=NAME" give --ref-mag and --star).
option_names() {
    { grep -oE '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' || true; } |
        sed -E 's/^[^-]*//' | sort -u
}

help_options() {
    sed -nE 's/^[[:blank:]]+(-.*)$/\1/p' |
        sed -E 's/[[:blank:]]{2,}.*$//' |
        option_names
}

# The page's escapes are undone first: \- is a dash, \fB \fI \fR \fP and \f(XX
# change fonts, \& and \% are invisible.
manual_options() {
    awk '
        /^\.SH/ { in_options = ($0 ~ /^\.SH +"?OPTIONS"?[[:blank:]]*$/); next }
        in_options && tag_next { print; tag_next = 0; next }
        in_options && /^\.TP/ { tag_next = 1 }
    ' "$page" |
        sed -E 's/\\-/-/g; s/\\f(\(..|\[[^]]*\]|.)//g; s/\\[&%]//g; s/"//g' |
        sed -E 's/^\.[[:alpha:]]+[[:blank:]]*//' |
        option_names
}

help_text=$("$program" --help) || {
    echo "'$program --help' failed" >&2
    exit 1
}
help_list=$(help_options <<<"$help_text")
manual_list=$(manual_options)

status=0
if [[ -z $help_list ]]; then
    echo "no options found in '$program --help'" >&2
    status=1
fi
if [[ -z $manual_list ]]; then
    echo "no options found under OPTIONS in $page" >&2
    status=1
fi
# --help lists itself; if it is not found, reading the help went wrong.
if ! grep -qx -- '--help' <<<"$help_list"; then
    echo "--help not found in '$program --help': its layout was not understood" >&2
    status=1
fi

while read -r option; do
    [[ -n $option ]] || continue
    echo "$option is in '$program --help' but not under OPTIONS in $page" >&2
    status=1
done < <(comm -23 <(echo "$help_list") <(echo "$manual_list"))
while read -r option; do
    [[ -n $option ]] || continue
    echo "$option is under OPTIONS in $page but not in '$program --help'" >&2
    status=1
done < <(comm -13 <(echo "$help_list") <(echo "$manual_list"))

if [[ $status -eq 0 ]]; then
    echo "the manual page and --help list the same options: ${help_list//$'\n'/ }"
fi
exit $status
