#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# Strict AppStream validation that holds on AppStream 0.16 (Debian 12) and 1.x (Debian 13).
# The metadata names its developer in <developer>, the form AppStream 1.0 asks for; AppStream
# before 1.0 does not know that element and reports it as an unknown tag. From those versions,
# and only from them, that one report is accepted; every other report fails as --strict does.
# usage: appstream_validate.sh <appstreamcli> validate|validate-tree <file or tree>
set -euo pipefail
appstreamcli=$1
command=$2
target=$3

status=0
report=$("$appstreamcli" "$command" --no-net --strict "$target" 2>&1) || status=$?
printf '%s\n' "$report"
[ "$status" -eq 0 ] && exit 0

version=$("$appstreamcli" --version | sed -n 's/^AppStream version: //p')
major=${version%%.*}
if [ -z "$major" ] || [ "$major" -ge 1 ]; then
    exit "$status"
fi
# Issue lines read "  I: <component>:<line>: <tag> <hint>".
issues=$(printf '%s\n' "$report" | sed -n 's/^ *[EWI]: [^ ]*: //p')
if [ -z "$issues" ]; then
    exit "$status"
fi
others=$(printf '%s\n' "$issues" | grep -vx 'unknown-tag developer' || true)
if [ -n "$others" ]; then
    exit "$status"
fi
echo "appstream_validate: AppStream $version does not know <developer>; accepted"
