#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# Throw-away Debian roots for building and testing on a Debian release other than the
# machine's own. A minimal root is made once with debootstrap from the Debian archive apt
# here is configured with and kept as a tarball in the cache folder; every use unpacks a
# fresh copy, mounts what programs inside need, and at exit ends every process still
# running in it, removes every mount and deletes the copy.
#
# Sourced by test-on-debian and test-package. Needs root: debootstrap, mount, chroot.
#
#   ZAPISKOR_ROOT_CACHE   cache folder (default /var/cache/zapiskor-roots): the minimal
#                         root of each release and the packages apt downloaded into roots
#   ZAPISKOR_ROOT_MAX_AGE days after which the cached minimal root is made again (7)
#   DEBIAN_MIRROR         the Debian archive to use instead of the one apt uses here

root_cache=${ZAPISKOR_ROOT_CACHE:-/var/cache/zapiskor-roots}
root_dir=

root_log() {
    echo "debian-root: $*" >&2
}

root_die() {
    root_log "$*"
    exit 1
}

# Debian release number or code name to code name. Testing goes by the code name of the
# release it will become.
debian_codename() {
    case $1 in
        12 | bookworm) echo bookworm ;;
        13 | trixie) echo trixie ;;
        testing | forky) echo forky ;;
        *) return 1 ;;
    esac
}

# The debootstrap script for a release: debootstrap learns the name of a new testing only
# with a later version of itself, and testing is made the way unstable is.
debootstrap_script() {
    local scripts=/usr/share/debootstrap/scripts
    if [ -e "$scripts/$1" ]; then
        echo "$scripts/$1"
    else
        echo "$scripts/sid"
    fi
}

# Testing's Release file names a date after which apt refuses it; the archive renews it
# with every update, a mirror or snapshot may not.
release_may_expire() {
    [ "$1" = forky ]
}

# Archive URIs apt is configured with, one-line and deb822 sources alike.
apt_uris() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\//) { print $i; break } }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }' "$file"
    done
}

debian_mirror() {
    if [ -n "${DEBIAN_MIRROR:-}" ]; then
        echo "${DEBIAN_MIRROR%/}"
        return
    fi
    local uri
    uri=$(apt_uris | sed 's:/*$::' | grep -E '/debian$' | head -n 1 || true)
    echo "${uri:-http://deb.debian.org/debian}"
}

debian_security_mirror() {
    local uri
    uri=$(apt_uris | sed 's:/*$::' | grep -E '/debian-security$' | head -n 1 || true)
    echo "${uri:-http://deb.debian.org/debian-security}"
}

# The cached minimal root of a release, made when missing or older than the allowed age.
root_tarball() {
    local codename=$1
    local tarball=$root_cache/$codename-minbase.tar
    mkdir -p "$root_cache"
    (
        flock 9
        if [ -f "$tarball" ] && [ -z "$(find "$tarball" -mtime +"${ZAPISKOR_ROOT_MAX_AGE:-7}")" ]; then
            exit 0
        fi
        root_make_tarball "$codename" "$tarball"
    ) 9>"$root_cache/$codename.lock"
    echo "$tarball"
}

root_make_tarball() {
    local codename=$1 tarball=$2 mirror work
    mirror=$(debian_mirror)
    work=$(mktemp -d "$root_cache/$codename.XXXXXX")
    root_log "making a minimal $codename root from $mirror"
    if ! debootstrap --variant=minbase "$codename" "$work" "$mirror" \
        "$(debootstrap_script "$codename")" >"$work.log" 2>&1; then
        tail -n 30 "$work.log" >&2
        root_remove_tree "$work"
        rm -f "$work.log"
        root_die "debootstrap failed"
    fi
    rm -f "$work.log"
    cat >"$work/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $(debian_security_mirror)
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    rm -f "$work/etc/apt/sources.list"
    if release_may_expire "$codename"; then
        echo 'Acquire::Check-Valid-Until "false";' >"$work/etc/apt/apt.conf.d/50zapiskor-valid-until"
    fi
    # Services never start inside the root.
    printf '#!/bin/sh\nexit 101\n' >"$work/usr/sbin/policy-rc.d"
    chmod 755 "$work/usr/sbin/policy-rc.d"
    rm -f "$work"/var/cache/apt/archives/*.deb
    tar -C "$work" -cf "$tarball.new" .
    mv "$tarball.new" "$tarball"
    root_remove_tree "$work"
}

# Deletes a folder that must hold no mount; refuses when one is left.
root_remove_tree() {
    local tree=$1
    if root_mounts "$tree" | grep -q .; then
        root_log "not deleting $tree: still mounted: $(root_mounts "$tree" | tr '\n' ' ')"
        return 1
    fi
    rm -rf --one-file-system "$tree"
}

# Mount points at or under a folder, deepest first.
root_mounts() {
    local tree
    tree=$(realpath "$1")
    # Field 5 of mountinfo is the mount point, with octal escapes for blanks.
    awk '{ print $5 }' /proc/self/mountinfo \
        | while read -r point; do printf '%b\n' "$point"; done \
        | awk -v t="$tree" '$0 == t || index($0, t "/") == 1' \
        | sort -r
}

# Unpacks a fresh root of a release into a new folder and mounts what it needs; sets
# root_dir. The exit trap undoes it all.
root_create() {
    local codename tarball
    codename=$(debian_codename "$1") || root_die "unknown Debian release: $1"
    [ "$(id -u)" -eq 0 ] || root_die "needs root"
    command -v debootstrap >/dev/null || root_die "debootstrap is not installed"
    tarball=$(root_tarball "$codename") || exit 1
    root_dir=$(mktemp -d "/var/tmp/zapiskor-$codename.XXXXXX")
    trap root_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    tar -C "$root_dir" -xf "$tarball"
    # mktemp made the folder for root alone; inside, it is everybody's /.
    chmod 755 "$root_dir"
    cp /etc/resolv.conf "$root_dir/etc/resolv.conf"
    mkdir -p "$root_cache/apt-$codename/partial"

    mount -t proc proc "$root_dir/proc"
    mount -t sysfs -o ro sysfs "$root_dir/sys"
    mount --bind /dev "$root_dir/dev"
    mount --bind /dev/pts "$root_dir/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root_dir/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root_dir/tmp"
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root_dir/run"
    # Downloaded packages are kept for the next root of the release, unless another root
    # uses them now: apt does not wait for their lock.
    exec 8>"$root_cache/apt-$codename.lock"
    if flock -n 8; then
        mount --bind "$root_cache/apt-$codename" "$root_dir/var/cache/apt/archives"
        # apt downloads as its own user when it may write there.
        chroot "$root_dir" chown _apt:root /var/cache/apt/archives/partial 2>/dev/null || true
    else
        root_log "another $codename root uses the downloaded packages; this one downloads its own"
    fi
    root_log "$codename root at $root_dir"
}

# Runs a command in the root as root, in a clean environment.
root_run() {
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        "$(command -v chroot)" "$root_dir" "$@"
}

# Runs a command in the root as an ordinary user.
root_run_as() {
    local user=$1
    shift
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="/home/$user" USER="$user" LANG=C.UTF-8 \
        "$(command -v chroot)" --userspec="$user:$user" "$root_dir" "$@"
}

# Processes whose root folder is the root.
root_processes() {
    # find complains about processes that end while it looks.
    { find /proc -mindepth 2 -maxdepth 2 -name root -lname "$root_dir" 2>/dev/null || true; } \
        | cut -d/ -f3
}

root_cleanup() {
    local status=$? pids point
    trap - EXIT INT TERM HUP
    # Undo as much as possible, whatever fails on the way.
    set +e
    [ -n "$root_dir" ] && [ -d "$root_dir" ] || exit "$status"
    for _ in {1..10}; do
        pids=$(root_processes)
        [ -z "$pids" ] && break
        # shellcheck disable=SC2086 # one pid a word
        kill -KILL $pids 2>/dev/null || true
        sleep 0.2
    done
    [ -z "$(root_processes)" ] || root_log "processes left in $root_dir: $(root_processes | tr '\n' ' ')"
    while read -r point; do
        [ -n "$point" ] || continue
        umount "$point" 2>/dev/null || umount -l "$point" || root_log "cannot unmount $point"
    done < <(root_mounts "$root_dir")
    root_remove_tree "$root_dir" || status=1
    root_dir=
    exit "$status"
}
