#!/usr/bin/env bash
# The Debian package installed as a new user installs it: into a fresh minimal Debian
# (debootstrap --variant=minbase, of this machine's release), with apt, which fetches the
# dependencies from Debian's archive, with no terminal, nothing on standard input and no
# DEBIAN_FRONTEND. The install must complete, no package it brings may ask a debconf question at
# the priority that debconf shows, the programs must run there, and gdk-pixbuf's cache must list
# the loaders after the install and no longer after the removal.
#
#   chroot-install-test.sh PACKAGE | BUILD
#
# With a build folder, its package is taken when it is newer than the build's programs (cpack -G
# DEB there makes it); otherwise the test is skipped, as it is when not run as root, without
# debootstrap, or when debootstrap cannot reach a mirror (said in one line). Ends with 77 then.
set -uo pipefail

skip() {
  echo "SKIP chroot install: $*"
  exit 77
}
fail() {
  echo "FAIL chroot install: $*"
  failures=$((failures + 1))
}
failures=0

target=${1:?"usage: chroot-install-test.sh PACKAGE | BUILD"}
source=$(cd "$(dirname "$0")/../.." && pwd)
if [ -d "$target" ]; then
  deb=$(ls -t "$target"/pictor_*_"$(dpkg --print-architecture 2>/dev/null)".deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || skip "no package in $target (cpack -G DEB there makes it)"
  for built in "$target/pictor" "$target/pictor-thumbnailer" "$target"/pixbuf-loaders/*.so; do
    [ -e "$built" ] && [ "$built" -nt "$deb" ] &&
      skip "$deb is older than the build's $(basename "$built") (cpack -G DEB there makes it anew)"
  done
else
  deb=$target
fi
[ -f "$deb" ] || { echo "FAIL no package at $deb"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap and chroot)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (tools/install-deps)"
suite=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || skip "this machine's Debian release has no code name in /etc/os-release"

work=$(mktemp -d /tmp/pictor-chroot.XXXXXX)
root=$work/root
cleanup() {
  umount "$root/proc" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# debootstrap's own default mirror: Debian's archive.
if ! debootstrap --variant=minbase "$suite" "$root" >"$work/debootstrap.log" 2>&1; then
  if grep -Eqi "Failed getting release|Couldn't download|Unable to fetch|Temporary failure|Could not resolve|Connection (refused|timed out)|Network is unreachable" \
    "$work/debootstrap.log"; then
    skip "debootstrap cannot reach a mirror for $suite: $(grep -Ei 'E:|W:' "$work/debootstrap.log" | tail -n 1)"
  fi
  tail -n 20 "$work/debootstrap.log"
  echo "FAIL debootstrap of $suite"
  exit 1
fi
mount -t proc proc "$root/proc" || fail "cannot mount /proc in the chroot"
cp "$deb" "$root/tmp/pictor.deb"
cp "$source/samples/scene.raw" "$source/samples/scene.tga" "$root/tmp/"
inside() { env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 chroot "$root" "$@"; }
inside dpkg-query -W -f='${Package}\n' | LC_ALL=C sort >"$work/before"

# As a user installs it, but with no terminal to answer on: a question would hang here, and the
# time limit turns that into a failure. -y answers apt's own "Do you want to continue?".
start=$(date +%s)
if ! timeout 900 setsid env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  chroot "$root" apt-get install -y /tmp/pictor.deb </dev/null >"$work/install.log" 2>&1; then
  tail -n 30 "$work/install.log"
  fail "apt-get install of the package did not complete"
fi
echo "the install took $(($(date +%s) - start)) s"
inside dpkg-query -W -f='${Package} ${Status}\n' pictor 2>/dev/null | grep -q ' install ok installed$' ||
  fail "pictor is not installed in the chroot"
inside dpkg-query -W -f='${Package}\n' | LC_ALL=C sort >"$work/after"
added=$(LC_ALL=C comm -13 "$work/before" "$work/after")
echo "the install added $(echo "$added" | wc -w) packages"
# A question that debconf shows at its default priority is one that a config script asks at
# high or critical priority: on a terminal the install would wait there for an answer.
for package in $added; do
  package=${package%%:*}
  for config in "$root/var/lib/dpkg/info/$package.config" "$root/var/lib/dpkg/info/$package:"*.config; do
    [ -e "$config" ] || continue
    if grep -Eq 'db_input[[:space:]]+"?(high|critical)' "$config"; then
      fail "$package, which the package brings, asks a question as it is installed: $(
        grep -Eo 'db_input[[:space:]]+"?(high|critical)"?[[:space:]]+[^ ]+' "$config" | head -n 1)"
    fi
  done
done

# The programs run there: the thumbnailer's PNG is 128 × 80 for the 320 × 200 sample.
inside pictor-thumbnailer -s 128 /tmp/scene.raw /tmp/thumb.png ||
  fail "the thumbnailer in the chroot"
header=$(od -An -tx1 -j 16 -N 8 "$root/tmp/thumb.png" 2>/dev/null | tr -d ' \n')
[ "$header" = 0000008000000050 ] || fail "the thumbnail is not a 128 x 80 PNG (IHDR $header)"
inside sh -c 'pictor /tmp/scene.tga </dev/null' >"$work/pictor.out" 2>&1 ||
  fail "pictor in the chroot: $(tail -n 3 "$work/pictor.out")"
grep -q 'color statistics' "$work/pictor.out" || fail "pictor in the chroot gives no report"

# gdk-pixbuf's trigger registered the loaders, and takes them out again with the package.
cache=$(ls "$root"/usr/lib/*/gdk-pixbuf-2.0/2.10.0/loaders.cache 2>/dev/null | head -n 1)
for extension in raw pic pxl; do
  grep -q "libpixbufloader-pictor-$extension\.so" "$cache" 2>/dev/null ||
    fail "gdk-pixbuf's loaders' cache does not list the $extension loader after the install"
done
timeout 300 setsid env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin chroot "$root" \
  apt-get remove -y pictor </dev/null >"$work/remove.log" 2>&1 || fail "apt-get remove pictor"
grep -q "libpixbufloader-pictor" "$cache" 2>/dev/null &&
  fail "gdk-pixbuf's loaders' cache still lists the loaders after the removal"

if [ "$failures" -eq 0 ]; then
  echo "1 passed, 0 failed"
  exit 0
fi
echo "0 passed, 1 failed"
exit 1
