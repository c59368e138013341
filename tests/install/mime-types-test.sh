#!/usr/bin/env bash
# What the desktop takes files for, before and after our MIME types are in its database: the
# content type of `gio info` and the answer of `xdg-mime query filetype` (as XFCE's and GNOME's
# desktops ask it) for each file of a table. Files that another type recognises by content (a
# camera's raw, an Apple PICT picture, a Radiance picture with upstream's entry in a private
# XDG_DATA_HOME) keep their type; our samples, a two-dot name among them, are ours afterwards;
# a .raw disk image, which nothing in it decides, is ours too (the README says why).
#
#   mime-types-test.sh SOURCE private PACKAGE.xml   both columns, each with a database of its own:
#                                                   the system's packages, then those and ours
#   mime-types-test.sh SOURCE before|after          one column, with the system's database as it
#                                                   stands (before and after the package's install)
# Ends with 77 (skipped) when gio or update-mime-database is missing.
set -u
source=$1
mode=$2
package_xml=${3:-}
have() { command -v "$1" >/dev/null 2>&1; }
have gio && have update-mime-database || { echo "SKIP: no gio or update-mime-database"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# The files, small and made here: a camera's raw with its signature, a PICT picture (its version
# 2 opcodes after the 512-byte header), a Radiance picture, an ext4 image's first blocks.
files=$work/files
mkdir -p "$files"
cp "$source/samples/scene.raw" "$source/samples/scene.pic" "$source/samples/scene.pxl" "$files/"
cp "$source/samples/scene.raw" "$files/holiday.v2.raw"
printf 'IIU\0\010\0\0\0%064d' 0 >"$files/camera.raw"
{ head -c 522 /dev/zero; printf '\0\021\002\377\014\0\377\376'; head -c 64 /dev/zero; } >"$files/apple.pic"
printf '#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\0\0\0\0' >"$files/radiance.pic"
{ head -c 1080 /dev/zero; printf '\123\357'; head -c 966 /dev/zero; } >"$files/disk.raw"

# Upstream's entry for Radiance pictures, which shares *.pic, as a user's own database.
radiance=$work/radiance
mkdir -p "$radiance/mime/packages"
cat >"$radiance/mime/packages/radiance.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="image/vnd.radiance">
    <comment>Radiance HDR image</comment>
    <magic>
      <match type="string" value="#?RADIANCE\n" offset="0"/>
      <match type="string" value="#?RGBE\n" offset="0"/>
    </magic>
    <glob pattern="*.hdr"/>
    <glob pattern="*.pic"/>
    <glob pattern="*.rgbe"/>
    <glob pattern="*.xyze"/>
  </mime-type>
</mime-info>
XML
update-mime-database "$radiance/mime" >/dev/null 2>&1 || fail "update-mime-database on the Radiance entry"

# file, its type after the install, and whether it had that type before ("kept") or is ours.
table="scene.raw       image/x-qrt-raw       ours
scene.pic       image/x-mtv-pic       ours
scene.pxl       image/x-pixel-pxl     ours
holiday.v2.raw  image/x-qrt-raw       ours
disk.raw        image/x-qrt-raw       undecided
camera.raw      image/x-panasonic-rw  kept
apple.pic       image/x-pict          kept
radiance.pic    image/vnd.radiance    kept"

# The type of a file under the data directories $1 (XDG_DATA_DIRS), by gio and by xdg-mime.
types_of() {
  local dirs=$1 name=$2 home=$work/none
  [ "$name" = radiance.pic ] && home=$radiance
  local by_gio by_xdg=-
  by_gio=$(XDG_DATA_DIRS=$dirs XDG_DATA_HOME=$home gio info -a standard::content-type \
    "$files/$name" 2>/dev/null | sed -n 's/.*standard::content-type: //p')
  if have xdg-mime; then
    by_xdg=$(XDG_CURRENT_DESKTOP=XFCE XDG_DATA_DIRS=$dirs XDG_DATA_HOME=$home \
      xdg-mime query filetype "$files/$name" 2>/dev/null)
  fi
  echo "$by_gio ${by_xdg:--}"
}

column() {  # $1 before|after, $2 the data directories
  local name want kind got
  printf '%-15s %-9s %s\n' file "$1" "gio info / xdg-mime"
  while read -r name want kind; do
    got=$(types_of "$2" "$name")
    printf '%-15s %-9s %s\n' "$name" "" "$got"
    for type in $got; do
      [ "$type" = - ] && continue
      case $1:$kind in
        after:*|before:kept) [ "$type" = "$want" ] || fail "$1: $name is $type, want $want" ;;
        before:ours) [ "$type" != "$want" ] || fail "before: $name is already $want" ;;
      esac
    done
  done <<<"$table"
}

case $mode in
  private)
    for column in before after; do
      mkdir -p "$work/$column/mime/packages"
      find /usr/share/mime/packages -name '*.xml' ! -name '*pictor*' -exec cp {} "$work/$column/mime/packages/" \;
      [ "$column" = after ] && cp "$package_xml" "$work/after/mime/packages/00-pictor.xml"
      update-mime-database "$work/$column/mime" >/dev/null 2>&1 || fail "update-mime-database ($column)"
      column "$column" "$work/$column"
    done
    ;;
  before|after) column "$mode" "${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" ;;
  *) echo "usage: mime-types-test.sh SOURCE private PACKAGE.xml | SOURCE before|after"; exit 2 ;;
esac
have xdg-mime || echo "note: no xdg-mime; only gio was asked"
if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "MIME types passed ($mode)"
