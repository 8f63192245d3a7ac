#!/bin/sh
# Renders the manual page and fails on any warning; exit 77 (skipped) without a formatter.
# Usage: manual_lint.sh PAGE
set -u
page=$1
[ -r "$page" ] || { echo "cannot read $page"; exit 1; }

if command -v groff >/dev/null 2>&1; then
    # -Tutf8 at the width man(1) uses on an 80-column terminal.
    messages=$(groff -ww -man -Tutf8 -rLL=78n -z "$page" 2>&1) || { echo "$messages"; exit 1; }
    tool=groff
elif command -v mandoc >/dev/null 2>&1; then
    messages=$(mandoc -T lint -W warning "$page" 2>&1) || { echo "$messages"; exit 1; }
    tool=mandoc
else
    echo "neither groff nor mandoc is installed"
    exit 77
fi
if [ -n "$messages" ]; then
    echo "$tool reports:"
    echo "$messages"
    exit 1
fi

status=0
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES NOTES; do
    if ! grep -qx "\.SH \"\{0,1\}$section\"\{0,1\}" "$page"; then
        echo "section $section is missing"
        status=1
    fi
done
exit $status
