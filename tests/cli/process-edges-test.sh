#!/usr/bin/env bash
# The programs at the edges of their process: standard streams that are closed, a report that
# cannot be written, a name longer than 255 characters, and a FIFO swapped in under the name
# between two drawings. Checks the exact texts, the stream each goes to, and the exit codes.
#
#   process-edges-test.sh PICTOR MARLET SAMPLES
set -u
pictor=$1
marlet=$2
samples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# run NAME SHELL-COMMAND: runs the command in the work folder with $pictor and $marlet set,
# standard input /dev/null unless it says otherwise; leaves code, out and err.
run() {
  (cd "$work" && pictor=$pictor marlet=$marlet timeout 20 bash -c "$2" >"$work/.out" \
    2>"$work/.err" </dev/null)
  code=$?
  out=$(cat "$work/.out"; echo x)
  out=${out%x}
  err=$(cat "$work/.err"; echo x)
  err=${err%x}
}

# check NAME CODE ERR: the last run's exit code and standard error, exactly.
check() {
  if [ "$code" != "$2" ] || [ "$err" != "$3" ]; then
    fail "$1: code $code (want $2), stderr $(printf %q "$err") (want $(printf %q "$3"))"
  fi
}

cp "$samples/scene.tga" "$work/scene.tga"

# Standard input closed: the picture is not read as keys; the run is that of < /dev/null.
run "stdin /dev/null" '"$pictor" scene.tga </dev/null'
check "stdin /dev/null" 0 ""
want=$out
[[ $want == *"Number of colors: "* ]] || fail "stdin /dev/null: no report: $(printf %q "$want")"
run "stdin closed" '"$pictor" scene.tga <&-'
check "stdin closed" 0 ""
[ "$out" = "$want" ] || fail "stdin closed: another report: $(printf %q "$out")"

# A report that cannot be written: one line on standard error, the failing call's error number.
full=$'run-time I/O error 28 (No space left on device) on standard output\n'
closed=$'run-time I/O error 9 (Bad file descriptor) on standard output\n'
broken=$'run-time I/O error 32 (Broken pipe) on standard output\n'
for program in pictor marlet; do
  run "$program full" "\"\$$program\" scene.tga >/dev/full"
  check "$program full" 28 "$full"
  run "$program closed" "\"\$$program\" scene.tga >&-"
  check "$program closed" 9 "$closed"
  run "$program usage full" "\"\$$program\" >/dev/full"
  check "$program usage full" 28 "$full"
  # A pipe whose reader has gone (the program starts once it has): with SIGPIPE ignored the
  # write fails with EPIPE; at its default the signal ends the program. Set either way, whatever
  # the test's own caller left.
  for pipe in ignore default; do
    run "$program pipe $pipe" "{ sleep 0.5; env --$pipe-signal=PIPE \"\$$program\" scene.tga; } |
                               (exec 0<&-; sleep 1); exit \${PIPESTATUS[0]}"
    if [ $pipe = ignore ]; then
      check "$program pipe ignored" 32 "$broken"
    else
      check "$program pipe" $((128 + 13)) ""
    fi
  done
done

# A name of more than 255 characters names exactly its file, not the one its first 255 name.
long=$(printf 'a%.0s' {1..120})/$(printf 'b%.0s' {1..125})
mkdir -p "$work/$long"
cp "$samples/scene.tga" "$work/$long/pppp.tga"
cp "$samples/scene-16.tga" "$work/$long/pppp.tga.orig"
shown=${long}/pppp.tga  # the first 255 characters
run "marlet long name" "\"\$marlet\" $long/pppp.tga.orig"
check "marlet long name" 0 ""
[[ $out == *"  filename             = $shown"$'\n'* ]] || fail "marlet long name: filename line"
[[ $out == *"  pixel depth          = 16"$'\n'* ]] || fail "marlet long name: another file's header"
run "pictor long name" "\"\$pictor\" $long/pppp.tga.orig"
check "pictor long name" 0 ""
[[ $out == *"   Input file: $shown"$'\n'* ]] || fail "pictor long name: input file line"
[[ $out == *"   Pixel size: 16"$'\n'* ]] || fail "pictor long name: another file drawn"
# The message is a text too: 255 characters at most.
run "pictor long missing" "\"\$pictor\" $long/pppp.tga.gone"
message="cannot open file \"$shown\""
check "pictor long missing" 1 "$pictor: ${message:0:255}"$'\n'

# A FIFO under the name after the first drawing, with a writer that gives a header and stalls:
# the re-drawing that R asks for ends at once, and waits on nothing.
cp "$samples/scene.tga" "$work/swap.tga"
run "fifo swapped in" '
  (sleep 2
   rm swap.tga
   mkfifo swap.tga
   timeout 8 bash -c "exec 3>swap.tga; head -c 18 scene.tga >&3; sleep 8" >/dev/null 2>&1 &
   printf r
   sleep 4) | { start=$SECONDS; "$pictor" swap.tga; code=$?; echo $((SECONDS - start)) >took
                exit $code; }'
check "fifo swapped in" 29 $'run-time I/O error 29 (Illegal seek) on "swap.tga"\n'
[ "$(cat "$work/took")" -le 4 ] || fail "fifo swapped in: took $(cat "$work/took") s"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
