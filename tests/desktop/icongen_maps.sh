#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# The icon generator must refuse a pixel map it cannot draw faithfully, write nothing for
# it, and draw a map the same whatever its line endings.
# usage: icongen_maps.sh <zapiskor_icongen> <mainicon.txt>
set -euo pipefail
generator=$1
good_map=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect_refused() {
    local name=$1 map=$work/$1.txt
    local status=0
    "$generator" "$map" "$work/$name.ico" "$work/$name.png" 2>"$work/$name.err" || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1"
    [ -s "$work/$name.err" ] || fail "$name: no error message"
    [ ! -e "$work/$name.ico" ] && [ ! -e "$work/$name.png" ] || fail "$name: wrote output"
}

row=$(head -n 1 "$good_map")

head -n 31 "$good_map" >"$work/missing_row.txt"
expect_refused missing_row

{ cat "$good_map"; echo "$row"; } >"$work/extra_row.txt"
expect_refused extra_row

{ echo "${row}+"; tail -n 31 "$good_map"; } >"$work/long_row.txt"
expect_refused long_row

{ echo "${row:1}"; tail -n 31 "$good_map"; } >"$work/short_row.txt"
expect_refused short_row

{ head -n 15 "$good_map"; echo "x${row:1}"; tail -n 16 "$good_map"; } >"$work/unknown_pixel.txt"
expect_refused unknown_pixel

: >"$work/empty.txt"
expect_refused empty

expect_refused not_there

"$generator" "$good_map" "$work/lf.ico" "$work/lf.png"
sed 's/$/\r/' "$good_map" >"$work/crlf.txt"
"$generator" "$work/crlf.txt" "$work/crlf.ico" "$work/crlf.png"
cmp -s "$work/lf.ico" "$work/crlf.ico" || fail "CRLF line endings change the icon"
cmp -s "$work/lf.png" "$work/crlf.png" || fail "CRLF line endings change the theme icon"

[ "$failures" -eq 0 ]
