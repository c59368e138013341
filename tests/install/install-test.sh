#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with the prefix /usr, as the Debian package does,
# and checks the tree: exactly the intended files, programs that run from there as they do from
# the build, manual pages that format without a warning, a valid desktop entry and MIME
# definitions for the three formats the shared database lacks (what the desktop then takes files
# for is mime-types-test.sh's), and a thumbnailer entry for them. Ends with 77 (skipped) when
# groff, desktop-file-validate or xmllint is missing, after the checks that need none of them.
set -u
cmake=$1
build=$2
source=$3
version=$4
built_pictor=$5
built_marlet=$6
built_thumbnailer=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
have() { command -v "$1" >/dev/null 2>&1; }

if ! DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL cmake --install"
  exit 1
fi
usr=$work/root/usr

# The tree: these files and nothing else (no tests, samples, benchmarks or libraries). The pages
# are compressed where gzip was found at configure time.
expected="usr/bin/marlet
usr/bin/pictor
usr/bin/pictor-preview
usr/bin/pictor-thumbnailer
usr/libexec/pictor/desktop-open
usr/share/applications/pictor.desktop
usr/share/doc/pictor/README.md
usr/share/doc/pictor/changelog
usr/share/doc/pictor/copyright
usr/share/icons/hicolor/scalable/apps/pictor.svg
usr/share/man/man1/marlet.1
usr/share/man/man1/pictor-preview.1
usr/share/man/man1/pictor-thumbnailer.1
usr/share/man/man1/pictor.1
usr/share/metainfo/org.example.pictor.metainfo.xml
usr/share/mime/packages/00-pictor.xml
usr/share/thumbnailers/pictor.thumbnailer"
# The gdk-pixbuf loaders where the build has them, in gdk-pixbuf's folder for them.
if ls "$build"/pixbuf-loaders/libpixbufloader-pictor-*.so >/dev/null 2>&1; then
  loaders=$(pkg-config --variable=gdk_pixbuf_moduledir gdk-pixbuf-2.0)
  loaders=${loaders#/}
  expected=$(printf '%s\n' "$expected" "$loaders/libpixbufloader-pictor-pic.so" \
    "$loaders/libpixbufloader-pictor-pxl.so" "$loaders/libpixbufloader-pictor-raw.so" |
    LC_ALL=C sort)
fi
got=$(cd "$work/root" && find . ! -type d |
  sed 's|^\./||; s|\(man1/.*\.1\)\.gz$|\1|; s|\(doc/pictor/changelog\)\.gz$|\1|' | LC_ALL=C sort)
if [ "$got" != "$expected" ]; then
  fail "installed tree"
  diff <(echo "$expected") <(echo "$got") | sed 's/^/  /'
fi

# The programs from the tree answer as the build's do, with the project's version in the banner.
# Headless, from the project's root, so that the file names in the output agree.
run() { (cd "$source" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$@" </dev/null 2>&1; echo "exit $?"); }
for program in pictor marlet pictor-thumbnailer pictor-preview; do
  [ -x "$usr/bin/$program" ] || fail "$program not installed as an executable"
done
built=("$built_pictor" "$built_marlet" "$built_pictor" "$built_marlet")
installed=("$usr/bin/pictor" "$usr/bin/marlet" "$usr/bin/pictor" "$usr/bin/marlet")
arguments=("" "" samples/scene.tga samples/scene-map.tga)
for i in "${!built[@]}"; do
  want=$(run "${built[$i]}" ${arguments[$i]})
  have_out=$(run "${installed[$i]}" ${arguments[$i]})
  if [ "$have_out" != "$want" ]; then
    fail "installed $(basename "${installed[$i]}") ${arguments[$i]}"
    diff <(echo "$want") <(echo "$have_out") | head -20 | sed 's/^/  /'
  fi
  case $have_out in
    *"  Version $version."*"exit 0") ;;
    *) fail "$(basename "${installed[$i]}") ${arguments[$i]}: no banner with version $version, or not exit 0" ;;
  esac
done

# The desktop entry opens the four formats; each type but Targa's is one the MIME file defines.
desktop=$usr/share/applications/pictor.desktop
mime=$usr/share/mime/packages/00-pictor.xml
# Its command is the package's own, which starts the viewer telling it that nobody reads its
# standard streams and that the desktop named the file; run here with a program in the viewer's
# place, it passes the file on whole.
grep -qx 'Exec=/usr/libexec/pictor/desktop-open %f' "$desktop" || fail "desktop entry: Exec"
opener=$usr/libexec/pictor/desktop-open
if [ -x "$opener" ] &&
  grep -qx 'PICTOR_CONSOLE=window PICTOR_EXTENSION=last exec "/usr/bin/pictor" "$@"' "$opener"; then
  mkdir -p "$work/fake/usr/bin"
  printf '#!/bin/sh\nprintf "%%s|%%s|%%s\\n" "$PICTOR_CONSOLE" "$PICTOR_EXTENSION" "$@"\n' \
    >"$work/fake/usr/bin/pictor"
  chmod +x "$work/fake/usr/bin/pictor"
  sed "s|/usr/bin/pictor|$work/fake/usr/bin/pictor|" "$opener" >"$work/fake/desktop-open"
  [ "$(sh "$work/fake/desktop-open" 'my pictures/a b.tga')" = "window|last|my pictures/a b.tga" ] ||
    fail "desktop-open does not pass the file with PICTOR_CONSOLE=window PICTOR_EXTENSION=last"
  # What the desktop thumbnails, the desktop opens: a QRT picture named with two dots opens
  # through the command (headless here: the report, as without a window), while the shell's
  # first-dot rule still refuses the name.
  mkdir -p "$work/named"
  cp "$source/samples/scene.raw" "$work/named/with space.v2.raw"
  sed "s|/usr/bin/pictor|$usr/bin/pictor|" "$opener" >"$work/real-desktop-open"
  opened=$(cd "$work/named" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 \
    sh "$work/real-desktop-open" "with space.v2.raw" </dev/null 2>&1; echo "exit $?")
  grep -q 'color statistics' <<<"$opened" && [ "${opened##*exit }" = 0 ] ||
    fail "desktop-open does not show \"with space.v2.raw\": $opened"
  typed=$(cd "$work/named" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 \
    "$usr/bin/pictor" "with space.v2.raw" </dev/null 2>&1; echo "exit $?")
  grep -q 'illegal image format "\.v2\."' <<<"$typed" && [ "${typed##*exit }" = 1 ] ||
    fail "from a shell \"with space.v2.raw\" is not refused by its first dot: $typed"
else
  fail "desktop-open: not an executable that runs /usr/bin/pictor with PICTOR_CONSOLE=window PICTOR_EXTENSION=last"
fi
grep -qx 'Terminal=false' "$desktop" || fail "desktop entry: Terminal"
desktop_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | LC_ALL=C sort)
[ "$desktop_types" = "$(printf 'image/x-mtv-pic\nimage/x-pixel-pxl\nimage/x-qrt-raw\nimage/x-tga')" ] ||
  fail "desktop entry: MimeType lists $(echo $desktop_types)"
# It opens files and has nothing to show without one, so menus do not list it.
grep -qx 'NoDisplay=true' "$desktop" || fail "desktop entry: NoDisplay"

# The installed thumbnailer writes the build's PNG, and the thumbnailer entry runs it for the three
# types of the MIME file, the desktop's way (the size, the input's path, the output's path).
thumbnails=$work/thumbnails
mkdir -p "$thumbnails"
(cd "$source/samples" && "$built_thumbnailer" -s 96 scene.pic "$thumbnails/built.png" &&
  "$usr/bin/pictor-thumbnailer" -s 96 scene.pic "$thumbnails/installed.png") ||
  fail "pictor-thumbnailer scene.pic"
cmp -s "$thumbnails/built.png" "$thumbnails/installed.png" ||
  fail "the installed thumbnailer's PNG differs from the build's"
entry=$usr/share/thumbnailers/pictor.thumbnailer
[ "$(head -1 "$entry")" = "[Thumbnailer Entry]" ] || fail "thumbnailer entry: no [Thumbnailer Entry] group"
grep -qx 'TryExec=pictor-thumbnailer' "$entry" || fail "thumbnailer entry: TryExec"
grep -qx 'Exec=pictor-thumbnailer -s %s %i %o' "$entry" || fail "thumbnailer entry: Exec"
entry_types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d' | LC_ALL=C sort)
[ "$entry_types" = "$(grep -v x-tga <<<"$desktop_types")" ] ||
  fail "thumbnailer entry: MimeType lists $(echo $entry_types)"
# As the desktop runs it: the line split into words, each field code one argument whole, so a
# path with spaces stays one.
read -r -a exec_words <<<"$(sed -n 's/^Exec=//p' "$entry")"
exec_argv=()
for word in "${exec_words[@]}"; do
  case $word in
    %s) exec_argv+=(128) ;;
    %i) exec_argv+=("$source/samples/scene.pxl") ;;
    %o) exec_argv+=("$thumbnails/entry.png") ;;
    *) exec_argv+=("$word") ;;
  esac
done
(cd "$source/samples" && PATH="$usr/bin:$PATH" "${exec_argv[@]}") && file "$thumbnails/entry.png" |
  grep -q 'PNG image data, 128 x 120, 8-bit/color RGB' || fail "thumbnailer entry's Exec on scene.pxl"

# The changelog's last entry and the metainfo's release are this version.
doc=$usr/share/doc/pictor
changelog_top=$( (gzip -dc "$doc/changelog.gz" 2>/dev/null || cat "$doc/changelog") | head -1)
[ "$changelog_top" = "pictor ($version) unstable; urgency=medium" ] ||
  fail "changelog: its last entry is '$changelog_top', not version $version"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/org.example.pictor.metainfo.xml" ||
  fail "metainfo: no release $version"
head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: not in the machine-readable format"

missing=()
for tool in groff desktop-file-validate xmllint; do have "$tool" || missing+=("$tool"); done

# The pages format without a warning and carry the project's version; marlet's example is what
# marlet prints.
page_text() { case $1 in *.gz) gzip -dc "$1" ;; *) cat "$1" ;; esac; }
for program in pictor marlet pictor-thumbnailer pictor-preview; do
  page=$(ls "$usr/share/man/man1/$program.1"* 2>/dev/null | head -1)
  [ -n "$page" ] || continue
  page_text "$page" >"$work/$program.1"
  grep -q "^\.TH ${program^^} 1 .* \"Pictor $version\"" "$work/$program.1" ||
    fail "$program.1: .TH line without the version $version"
  if have groff; then
    warnings=$(groff -man -ww -z "$work/$program.1" 2>&1)
    [ -z "$warnings" ] || fail "$program.1: groff warns: $warnings"
  fi
  if have man; then
    # man -l reads the compressed page itself, as it will once installed.
    if ! MANWIDTH=80 man --warnings -l -P cat "$page" >"$work/$program.txt" 2>"$work/$program.err" ||
       [ -s "$work/$program.err" ]; then
      fail "$program.1: man -l: $(cat "$work/$program.err")"
    fi
    grep -q "^       $program - " "$work/$program.txt" || fail "$program.1: no NAME line"
  fi
done
if have man && [ -s "$work/marlet.txt" ]; then
  if ! (cd "$source/samples" && "$built_marlet" scene-map.tga) >"$work/marlet.out"; then
    fail "marlet scene-map.tga"
  fi
  while IFS= read -r line; do
    [ -z "$line" ] || grep -qxF "       $line" "$work/marlet.txt" || echo "$line"
  done <"$work/marlet.out" >"$work/marlet.missing"
  if [ -s "$work/marlet.missing" ]; then
    fail "marlet.1: its example lacks these lines of marlet's output:" "$(cat "$work/marlet.missing")"
  fi
fi

if have appstreamcli; then
  complaints=$(appstreamcli validate --no-net --pedantic \
    "$usr/share/metainfo/org.example.pictor.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $complaints"
else
  echo "note: no appstreamcli; the metainfo was not validated"
fi

if have desktop-file-validate; then
  complaints=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$complaints" ] ||
    fail "desktop-file-validate: $complaints"
fi

if have xmllint; then
  if xmllint --noout "$mime" 2>"$work/xmllint.err"; then
    xpath() { xmllint --xpath "$1" "$mime" 2>/dev/null | tr ' ' '\n' | sed 's/.*="\(.*\)"/\1/; /^$/d' | LC_ALL=C sort; }
    # The types it defines (those with a comment of their own) are the desktop entry's but
    # Targa's, one glob each, none above the default weight; the only other type named, Apple's
    # PICT, gains *.pic at the lowest weight, so that its signature decides for it.
    ours="//*[local-name()='mime-type'][*[local-name()='comment']]"
    [ "$(xpath "$ours/*[local-name()='glob']/@pattern")" = "$(printf '*.pic\n*.pxl\n*.raw')" ] ||
      fail "pictor.xml: globs $(xpath "$ours/*[local-name()='glob']/@pattern" | tr '\n' ' ')"
    [ "$(xpath "$ours/@type")" = "$(grep -v x-tga <<<"$desktop_types")" ] ||
      fail "pictor.xml: types differ from the desktop entry's"
    [ -z "$(xpath "$ours/*[local-name()='glob']/@weight")" ] || fail "pictor.xml: a glob of ours has a weight"
    [ "$(xpath "//*[local-name()='mime-type'][not(*[local-name()='comment'])]/@type")" = image/x-pict ] &&
      [ "$(xpath "//*[@type='image/x-pict']/*[local-name()='glob']/@weight")" = 1 ] ||
      fail "pictor.xml: other types than PICT's, or PICT's *.pic above weight 1"
  else
    fail "pictor.xml is not well formed: $(cat "$work/xmllint.err")"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
if [ ${#missing[@]} -ne 0 ]; then
  echo "SKIP: ${missing[*]} missing; the tree and the programs passed"
  exit 77
fi
echo "install tree passed"
