#!/usr/bin/env bash
# Runs the real programs on bad command lines and bad names; checks the exact texts, the stream
# each goes to, and the exit codes.
set -u
pictor=$1
marlet=$2
version=$3  # the project's version, as the build gives it to the banners
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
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

touch "$work/plain.tga" "$work/.dot.tga" "$work/ro.tga" "$work/name.xyz"
chmod a-w "$work/ro.tga"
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
  expect "$name option" 1 "" "$name: no extension on filename \"-h\""$'\n' -- "$program" -h
done
if true; then
  expect "read-only" 1 "" "Pictor: not a normal file \"ro.tga\""$'\n' -- "$work/PICTOR.EXE" ro.tga
fi
expect "other name" 1 "" "$work/view: no extension on filename \"scene\""$'\n' -- "$work/view" scene

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
