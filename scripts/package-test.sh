#!/usr/bin/env bash
# Builds the Debian package and tries it as a technician and a pupil would, on a fresh
# Debian 12 made with debootstrap: checks the menu entry, the software centre's file and
# the package (lintian), installs it with apt-get, runs zubal-run on an example and renders
# its room, starts zubal under Xvfb (picture: build-package/package-test/zubal.png), asks
# xdg-mime which type an example is and what opens it, closes the window from its menu
# (the settings land in ~/.config/zubal/), purges the package and checks that nothing of it
# is left.
# Takes minutes, so scripts/test.sh does not call it. Needs root (chroot, mount).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
step() { echo "== $(($(date +%s) - started)) s: $*"; }
fail() {
  echo "package-test: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mount)"

bash scripts/install-deps.sh dpkg-dev debootstrap lintian desktop-file-utils appstream
step "building the package"
deb=$(bash scripts/package.sh | tail -n 1)
out=$PWD/build-package/package-test
mkdir -p "$out"

step "checks of the files and the package"
desktop-file-validate packaging/zubal.desktop
appstreamcli validate --no-net packaging/sk.zubal.Zubal.metainfo.xml
# Errors fail the script; warnings are printed for a person to judge.
lintian --info "$deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Depends\|Recommends\|Installed-Size\):/\1:/p'
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# The fresh machine. Its packages are kept between runs (a tarball for debootstrap, the
# .deb files apt fetched), so a second run downloads almost nothing.
mirror=http://deb.debian.org/debian
cache=$PWD/build-package/debootstrap
tarball=$cache/bookworm-minbase.tgz
root=$out/root
mkdir -p "$cache/apt"

unmount_root() {
  local m
  for m in $(findmnt -rn -o TARGET | grep -F "$root/" | sort -r); do umount -l "$m"; done
}
remove_root() {
  unmount_root
  # Nothing of the host may stay mounted inside before the tree goes.
  if findmnt -rn -o TARGET | grep -qF "$root/"; then fail "$root still has mounts"; fi
  rm -rf --one-file-system "$root"
}
xvfb_pid=
zubal_pid=
cleanup() {
  [ -n "$zubal_pid" ] && kill "$zubal_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  remove_root
}
trap cleanup EXIT
remove_root

if [ ! -f "$tarball" ]; then
  step "downloading a minimal Debian 12 for debootstrap (once)"
  rm -rf "$cache/make"
  debootstrap --variant=minbase --make-tarball="$tarball.part" bookworm "$cache/make" "$mirror" \
    >"$cache/make-tarball.log"
  mv "$tarball.part" "$tarball"
  rm -rf "$cache/make"
fi
step "making a fresh Debian 12 in $root"
debootstrap --variant=minbase --unpack-tarball="$tarball" bookworm "$root" "$mirror" \
  >"$out/debootstrap.log"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A throw-away machine: dpkg need not wait for every file to reach the disk.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
mount -t proc proc "$root/proc"
mount -t tmpfs tmpfs "$root/dev/shm"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# A pupil's account: programs run as ziak, with the home and settings of a person.
as_pupil() {
  chroot --userspec=ziak:ziak "$root" env -i PATH=/usr/bin:/bin HOME=/home/ziak LANG=C.UTF-8 \
    "$@"
}
apt_in_root() {
  cp -n "$cache"/apt/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
  in_root env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 "$@" \
    >>"$out/apt.log"
  cp -n "$root"/var/cache/apt/archives/*.deb "$cache/apt/" 2>/dev/null || true
}
: >"$out/apt.log"
apt_in_root update
# What a desktop has anyway: file types and menu caches, xdg-mime and man.
apt_in_root install --no-install-recommends xdg-utils libfile-mimeinfo-perl shared-mime-info \
  desktop-file-utils man-db
in_root useradd -m ziak
# Every path (and a file's size), less what changes by merely using apt and the machine.
file_list() {
  (cd "$root" && find . \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run \
    -o -path ./tmp -o -path ./home -o -path ./root -o -path ./var/cache -o -path ./var/log \
    -o -path ./var/lib/apt -o -path './var/lib/dpkg/*-old' \) -prune \
    -o -type f -printf '%p %s\n' -o -printf '%p\n' | sort)
}

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
apt_in_root install "./tmp/$(basename "$deb")"
in_root dpkg -L zubal >"$out/package-files.txt"

step "zubal-run runs an example and renders its room"
examples=/usr/share/zubal/examples
as_pupil zubal-run --room "$examples/02_opakuj_stvorec.zmm" --pose --render /tmp/room.png \
  "$examples/02_opakuj_stvorec.zpp" | tee "$out/zubal-run.txt"
grep -q '^Zubal: X=' "$out/zubal-run.txt" || fail "zubal-run printed no position"
cp "$root/tmp/room.png" "$out/room.png"
identify "$out/room.png"

step "man pages"
in_root man -P cat zubal-run | grep -q -- '--max-steps' || fail "man zubal-run"
in_root man -P cat zubal | grep -q 'ENGLISH SUMMARY' || fail "man zubal"

step "file types"
check_equal() { [ "$1" = "$2" ] || fail "$3: '$1', expected '$2'"; }
for pair in 01_prvy_krok.zpp:text/x-zubal-program 01_prvy_krok.zmm:application/x-zubal-room \
  ulohy/01_k_stene.zul:application/x-zubal-task; do
  type=$(as_pupil xdg-mime query filetype "$examples/${pair%%:*}")
  check_equal "$type" "${pair#*:}" "xdg-mime query filetype ${pair%%:*}"
  check_equal "$(as_pupil xdg-mime query default "$type")" zubal.desktop \
    "xdg-mime query default $type"
  echo "${pair%%:*}: $type, opened by zubal.desktop"
done

step "zubal starts under Xvfb"
exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
display=:$(cat "$out/display")
# The client in the fresh root reaches the server through its abstract socket.
as_pupil env DISPLAY="$display" zubal "$examples/03_kym_stena.zpp" >"$out/zubal.log" 2>&1 &
zubal_pid=$!
window=
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --name 'Zubal' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$zubal_pid" 2>/dev/null || fail "zubal ended at start: $(cat "$out/zubal.log")"
  sleep 0.2
done
[ -n "$window" ] || fail "no window of zubal appeared"
sleep 3
# The first start shows a tip (in the middle of the screen): click it and close it.
DISPLAY=$display xdotool mousemove 630 330 click 1 sleep 0.5 key Escape
sleep 1
import -display "$display" -window root "$out/zubal.png"
echo "picture of the window: $out/zubal.png"
# Close it as a pupil would, Subor > Koniec: the settings are written on the way out.
DISPLAY=$display xdotool mousemove 300 400 click 1 sleep 0.5 key alt+s sleep 0.5 key k
for _ in $(seq 50); do kill -0 "$zubal_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$zubal_pid" 2>/dev/null && fail "zubal did not close from Subor > Koniec"
wait "$zubal_pid" || fail "zubal ended with status $?"
zubal_pid=
[ -f "$root/home/ziak/.config/zubal/zubal.ini" ] || fail "no ~/.config/zubal/zubal.ini after close"
echo "settings written to ~/.config/zubal/zubal.ini"

step "apt-get purge leaves nothing behind"
# The first install also brought the dependencies, which stay. Purging, then installing
# and purging once more on the same machine, must give the same files both times; and no
# file outside apt's own records may still name the package.
apt_in_root purge zubal
file_list >"$out/files-before.txt"
for path in $(cat "$out/package-files.txt"); do
  [ "$path" = /. ] || [ ! -e "$root$path" ] && continue
  [ -d "$root$path" ] && in_root dpkg -S "$path" >/dev/null 2>&1 && continue
  fail "$path is left after the purge"
done
apt_in_root install "./tmp/$(basename "$deb")"
apt_in_root purge zubal
file_list >"$out/files-after.txt"
if ! diff "$out/files-before.txt" "$out/files-after.txt" >"$out/files-diff.txt"; then
  cat "$out/files-diff.txt"
  fail "a second install and purge left files behind"
fi
left=$(cd "$root" && grep -rlsI -i zubal usr etc var/lib --exclude-dir=apt || true)
[ -z "$left" ] || fail "files still naming zubal: $left"
step "done: the package installs, works and leaves nothing behind"
