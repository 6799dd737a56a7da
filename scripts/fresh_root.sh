#!/usr/bin/env bash
# Runs a command of the clone inside a fresh, minimal Debian 12 root, as on a machine that has
# never seen the project: debootstrap's minbase with only git and ca-certificates added, the
# clone (and ../shared beside it, where there is one) copied in, the command run as root there.
# A package that only this machine has shows up as a failing test instead of a surprise for the
# next user.
#   scripts/fresh_root.sh COMMAND [ARGUMENT...]   COMMAND relative to the clone's top folder
# Needs root (or sudo). The mounts the root needs are made in a private mount namespace, so
# nothing stays mounted when the run ends, whatever way it ends.
# Exit status: the command's, or 100 when the root could not be made at all (the mirror or
# debootstrap failed before any of the project's own work ran).
set -euo pipefail
clone=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || {
    echo "fresh_root.sh: usage: scripts/fresh_root.sh COMMAND [ARGUMENT...]" >&2
    exit 2
}

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CI "$0" "$@"
fi

cannot_make_root=100

# The mirror this machine's own apt sources name for bookworm: the deb822 files first, then
# sources.list. No host name is written into the project.
debian_mirror() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # deb822: the URIs of the stanza whose Suites name bookworm itself.
        awk '
            /^[[:space:]]*$/ { if (suite && uri) { print uri; exit } suite = 0; uri = ""; next }
            tolower($1) == "uris:" { uri = $2 }
            tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == "bookworm") suite = 1 }
            END { if (suite && uri) print uri }
        ' "$file" | head -n 1
    done | head -n 1
    if [ -f /etc/apt/sources.list ]; then
        awk '$1 == "deb" && $0 ~ / bookworm / { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
            /etc/apt/sources.list
    fi
}
mirror=$(debian_mirror | head -n 1 || true)
if [ -z "$mirror" ]; then
    echo "fresh root: this machine's apt sources name no bookworm mirror" >&2
    exit $cannot_make_root
fi

work=$(mktemp -d "${TMPDIR:-/var/tmp}/tessary-fresh-root.XXXXXX")
root=$work/root
# Removes the root only when nothing is mounted below it, so that a bind mount left by a failed
# run can never take the host's /dev or /proc with it.
remove_root() {
    if awk -v root="$root" '$5 == root || index($5, root "/") == 1 { found = 1 } END { exit !found }' \
        /proc/self/mountinfo; then
        echo "fresh root: $root still has mounts; left in place" >&2
        return
    fi
    rm -rf --one-file-system "$work"
}
trap remove_root EXIT

# debootstrap needs itself and the archive's keys; install them when this machine lacks them.
if ! command -v debootstrap >/dev/null; then
    apt-get -o DPkg::Lock::Timeout=600 update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
            --no-install-recommends debootstrap debian-archive-keyring >/dev/null || {
        echo "fresh root: could not install debootstrap" >&2
        exit $cannot_make_root
    }
fi

echo "== fresh root: debootstrap --variant=minbase bookworm from $mirror"
started=$(date +%s)
if ! debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    echo "fresh root: debootstrap failed; the root could not be made" >&2
    exit $cannot_make_root
fi
echo "== fresh root: made in $(($(date +%s) - started)) s"

# The root gets the same apt sources as this machine (updates and security included), and its
# name server, so that the project's own install step reaches the same archive.
rm -f "$root/etc/apt/sources.list"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && cp "$file" "$root$file"
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# The clone may belong to the user who ran sudo; git inside the root still reads it.
chroot "$root" git config --system safe.directory '*'
# No service starts inside the root while packages are installed.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

# The clone as a user has it: its tracked and untracked files, without build trees. shared/
# lies beside it, as CI lays it out.
mkdir -p "$root/work/tessary"
tar -C "$clone" --exclude=./build --exclude=./.cache -cf - . | tar -C "$root/work/tessary" -xf -
if [ -d "$clone/../shared" ]; then
    cp -a "$clone/../shared" "$root/work/shared"
fi

# Inside a private mount namespace: /proc, /sys, a /dev of its own with /dev/pts and the
# /dev/shm that Chromium needs, and a fresh /tmp. They vanish with the namespace.
inner=$(printf '%q ' "$@")
status=0
unshare --mount --propagation private -- /bin/bash -euo pipefail -c '
    root=$1 inner=$2 ci=$3
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount -t tmpfs -o mode=755,size=64m dev "$root/dev"
    for node in null zero full random urandom tty; do
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    mkdir -p "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${ci:+CI=$ci} \
        /bin/bash -c "cd /work/tessary && $inner"
' fresh-root "$root" "$inner" "${CI:-}" || status=$?
echo "== fresh root: the command ended with status $status after $(($(date +%s) - started)) s"
# 100 says that the root could not be made; the command's own failure never says so.
[ "$status" -ne $cannot_make_root ] || status=1
exit "$status"
