#!/usr/bin/env bash
# Runs the real programs on bad command lines and bad names; checks the exact texts, the stream
# each goes to, and the exit codes.
set -u
pictor=$1
marlet=$2
version=$3  # the project's version, as the build gives it to the banners
work=$(mktemp -d)
trap 'chattr -i "$work/immutable.tga" 2>/dev/null; chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0

# expect NAME EXPECTED_CODE EXPECTED_STDOUT EXPECTED_STDERR -- COMMAND...
expect() {
  local name=$1 code=$2 out=$3 err=$4
  shift 5
  local got_out got_err got_code
  (cd "$work" && timeout 10 "$@" >"$work/.out" 2>"$work/.err" </dev/null)
  got_code=$?
  # Read back byte for byte, final line ends included.
  got_out=$(cat "$work/.out"; echo x)
  got_out=${got_out%x}
  got_err=$(cat "$work/.err"; echo x)
  got_err=${got_err%x}
  if [ "$got_code" != "$code" ] || [ "$got_out" != "$out" ] || [ "$got_err" != "$err" ]; then
    echo "FAIL $name: code $got_code (want $code)"
    echo "  stdout: $(printf %q "$got_out")"
    echo "  want:   $(printf %q "$out")"
    echo "  stderr: $(printf %q "$got_err")"
    echo "  want:   $(printf %q "$err")"
    failures=$((failures + 1))
  fi
}

banner="Pictor image viewer  Version $version."$'\nCopyright (c) 2026 the Pictor authors.\n'
usage="$banner"$'\nUsage: pictor <file>\n\nThe file format will be determined from the extension:\n   *.tga  --  Targa file\n   *.pxl  --  \'Pixel\' file\n   *.raw  --  QRT output file\n   *.pic  --  MTV output file\n'
marlet_usage="Marlet targa header display program  Version $version."$'\nCopyright (c) 2026 the Pictor authors.\n\nUsage: marlet <file>\n'

touch "$work/plain.tga" "$work/.dot.tga" "$work/name.xyz"
mkdir "$work/dir.tga"
mkfifo "$work/fifo.tga"
ln -s /dev/null "$work/dev.tga"
cp "$pictor" "$work/PICTOR.EXE"
cp "$pictor" "$work/view"
cp "$marlet" "$work/MARLET.EXE"

expect "no argument" 0 "$usage" "" -- "$pictor"
expect "two arguments" 0 "$usage" "" -- "$pictor" plain.tga plain.tga
expect "marlet no argument" 0 "$marlet_usage" "" -- "$marlet"
expect "marlet two arguments" 0 "$marlet_usage" "" -- "$marlet" a b
for program in "$work/PICTOR.EXE" "$work/MARLET.EXE"; do
  name=Pictor
  [[ $program == *MARLET.EXE ]] && name=Marlet
  expect "$name no dot" 1 "" "$name: no extension on filename \"scene\""$'\n' -- "$program" scene
  expect "$name missing" 1 "" "$name: cannot open file \"missing.xyz\""$'\n' -- "$program" missing.xyz
  expect "$name directory" 1 "" "$name: not a normal file \"dir.tga\""$'\n' -- "$program" dir.tga
  expect "$name fifo" 1 "" "$name: not a normal file \"fifo.tga\""$'\n' -- "$program" fifo.tga
  expect "$name device" 1 "" "$name: not a normal file \"dev.tga\""$'\n' -- "$program" dev.tga
  expect "$name dot-file" 1 "" "$name: not a normal file \".dot.tga\""$'\n' -- "$program" .dot.tga
  expect "$name extension" 1 "" "$name: illegal image format \".xyz\""$'\n' -- "$program" name.xyz
  expect "$name option" 1 "" "$name: no extension on filename \"-x\""$'\n' -- "$program" -x
done
expect "other name" 1 "" "$work/view: no extension on filename \"scene\""$'\n' -- "$work/view" scene

# --help and -h are the run without arguments; --version and -V print the banner alone.
marlet_banner=${marlet_usage%$'\nUsage: marlet <file>\n'}
for option in --help -h; do
  expect "pictor $option" 0 "$usage" "" -- "$pictor" "$option"
  expect "marlet $option" 0 "$marlet_usage" "" -- "$marlet" "$option"
done
for option in --version -V; do
  expect "pictor $option" 0 "$banner"$'\n' "" -- "$pictor" "$option"
  expect "marlet $option" 0 "$marlet_banner"$'\n' "" -- "$marlet" "$option"
done
expect "pictor --help twice" 0 "$usage" "" -- "$pictor" --help --help
expect "pictor -help" 1 "" "Pictor: no extension on filename \"-help\""$'\n' -- \
  "$work/PICTOR.EXE" -help

# A picture of one pixel, and the list marlet makes of it under a name.
printf '\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\030\040\1\2\3' >"$work/pixel.tga"
marlet_list() {
  printf '%s\n' "${marlet_banner}" "Targa file header:" "" "  filename             = $1" \
    "  image type           = TgaRGB" "  color map type       = 0" "            entry size = 0" \
    "            index      = 0" "            length     = 0" \
    "  image origin         = (0, 0) upper left" "  image size           = 1 x 1" \
    "  pixel depth          = 24" "  interleave factor    = 0"
}
# opens NAME PROGRAM ARGUMENT: pictor headless draws, counts and reports under the whole argument;
# marlet lists the header under it.
opens() {
  local name=$1 program=$2 argument=$3
  if [[ $program == *MARLET.EXE ]]; then
    expect "$name" 0 "$(marlet_list "$argument")"$'\n' "" -- "$program" "$argument"
    return
  fi
  local got
  got=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "${@:4}" "$program" "$argument" \
    </dev/null 2>"$work/.err"; echo "exit $?")
  case $got in
    *"   Input file: $argument"$'\n'"   Image size: 1x1"$'\n'*"exit 0")
      [ ! -s "$work/.err" ] && return ;;
  esac
  echo "FAIL $name: $(printf %q "$got") stderr $(printf %q "$(cat "$work/.err")")"
  failures=$((failures + 1))
}

# The extension is the file's own name's, after the path's last "/"; the messages and the report
# show the whole argument.
mkdir -p "$work/my.pics" "$work/v1.2/raw.files" "$work/first.last"
for name in my.pics/x.tga v1.2/raw.files/x.pic first.last/x.pxl my.pics/plain my.scene.tga; do
  cp "$work/pixel.tga" "$work/$name"
done
for program in "$work/PICTOR.EXE" "$work/MARLET.EXE"; do
  name=Pictor
  [[ $program == *MARLET.EXE ]] && name=Marlet
  for path in ./pixel.tga ../"$(basename "$work")"/pixel.tga my.pics/x.tga ./my.pics/../pixel.tga \
              "$work/my.pics/x.tga"; do
    opens "$name $path" "$program" "$path"
  done
  expect "$name dotted folder, no dot" 1 "" \
    "$name: no extension on filename \"my.pics/plain\""$'\n' \
    -- "$program" my.pics/plain
  expect "$name first dot of the name" 1 "" "$name: illegal image format \".sce\""$'\n' \
    -- "$program" ./my.scene.tga
done
# The QRT, MTV and Pixel names are read as such by the viewer (the one-pixel Targa file is too
# short for any of them), and as Targa files by marlet.
expect "Pictor v1.2/raw.files/x.pic" 100 "" \
  $'run-time I/O error 100 (read past end of file) on "v1.2/raw.files/x.pic"\n' -- \
  "$work/PICTOR.EXE" v1.2/raw.files/x.pic
opens "Marlet first.last/x.pxl" "$work/MARLET.EXE" first.last/x.pxl

# Read-only is the immutable flag, not the permission bits: a file without any write permission
# opens, for root and for others; an immutable one is no normal file, where the flag can be set.
cp "$work/pixel.tga" "$work/ro.tga"
chmod 0444 "$work/ro.tga"
opens "Pictor 0444" "$work/PICTOR.EXE" ro.tga
opens "Marlet 0444" "$work/MARLET.EXE" ro.tga
nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 0755 "$work"
  # Where the folders above let another user reach the file.
  if "${nobody[@]}" test -r "$work/ro.tga"; then
    opens "Pictor 0444 as nobody" "$work/PICTOR.EXE" ro.tga "${nobody[@]}"
  else
    echo "note: another user cannot reach $work; the 0444 file was tried as root only"
  fi
  chmod 0700 "$work"
fi
# A 0444 file on a read-only medium: a tmpfs remounted read-only, in a mount namespace of its
# own, where the test may make one.
medium=$work/medium
mkdir "$medium"
if unshare -m sh -c 'mount -t tmpfs none "$1"' sh "$medium" 2>/dev/null; then
  for program in "$work/MARLET.EXE" "$work/PICTOR.EXE"; do
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 unshare -m sh -c '
      mount -t tmpfs none "$1" && cp "$2" "$1/x.tga" && chmod 0444 "$1/x.tga" &&
        mount -o remount,ro "$1" && exec "$3" "$1/x.tga"' \
      sh "$medium" "$work/pixel.tga" "$program" </dev/null 2>&1; echo "exit $?")
    case $program:$got in
      *MARLET.EXE:"$(marlet_list "$medium/x.tga")"$'\n'"exit 0") ;;
      *PICTOR.EXE:*"   Input file: $medium/x.tga"$'\n'*"exit 0") ;;
      *) echo "FAIL read-only medium, $(basename "$program"): $(printf %q "$got")"
         failures=$((failures + 1)) ;;
    esac
  done
else
  echo "note: no read-only mount can be made here; the read-only medium was not tried"
fi
cp "$work/pixel.tga" "$work/immutable.tga"
if chattr +i "$work/immutable.tga" 2>/dev/null; then
  for program in "$work/PICTOR.EXE" "$work/MARLET.EXE"; do
    name=Pictor
    [[ $program == *MARLET.EXE ]] && name=Marlet
    expect "$name immutable" 1 "" "$name: not a normal file \"immutable.tga\""$'\n' -- \
      "$program" immutable.tga
  done
  chattr -i "$work/immutable.tga"
else
  echo "note: chattr +i is not possible here; the immutable file was not tried"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
