#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a scratch root as `make install DESTDIR=...` does and checks that
# the desktop entry, the theme icon and the AppStream metadata land where desktops look.
# usage: desktop_install.sh <cmake> <appstream_validate.sh> <appstreamcli> <build dir>
#                           <data dir> <application id> <built theme png>
set -euo pipefail
cmake=$1
validate=$2
appstreamcli=$3
build=$4
datadir=$5
app_id=$6
built_png=$7
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$root.log" 2>&1 \
    || { cat "$root.log" >&2; rm -f "$root.log"; fail "cmake --install failed"; }
rm -f "$root.log"

share=$root/usr/$datadir
desktop=$share/applications/$app_id.desktop
icon=$share/icons/hicolor/32x32/apps/$app_id.png
metainfo=$share/metainfo/$app_id.metainfo.xml

for file in "$desktop" "$icon" "$metainfo"; do
    [ -f "$file" ] || fail "not installed: ${file#"$root"}"
done
cmp -s "$built_png" "$icon" || fail "installed theme icon differs from the built one"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry does not name the theme icon"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "metadata does not launch the installed desktop entry"
bash "$validate" "$appstreamcli" validate-tree "$root/usr" || fail "installed tree does not validate"
