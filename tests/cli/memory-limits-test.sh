#!/usr/bin/env bash
# The viewer under a series of address-space limits (ulimit -v) that let it start: every run of
# a picture of 245,760 distinct colours completes its scan and reports either the full count or
# the count of a full colour tree with ">" in front, never the incomplete statistics.
#
#   memory-limits-test.sh PICTOR SAMPLES SANITIZED
#
# Skipped (exit code 77) in the sanitizer build, whose shadow memory takes more address space
# than any limit can leave.
set -u
pictor=$1
samples=$2
if [ "$3" = 1 ]; then
  echo "SKIPPED: the sanitizer build reserves more address space than a limit allows"
  exit 77
fi
failures=0

# The smallest limit, in steps of 1 MiB, at which the program starts (and prints its usage).
least=0
for ((limit = 8192; limit <= 512 * 1024; limit += 1024)); do
  if (ulimit -v "$limit" && "$pictor" >/dev/null 2>&1 </dev/null); then
    least=$limit
    break
  fi
done
if [ "$least" -eq 0 ]; then
  echo "FAIL the program does not start under any limit up to 512 MiB"
  exit 1
fi

# From there up in steps of 512 KiB, past the 5.6 MiB the whole tree of this picture needs.
full=0
partial=0
for ((limit = least; limit <= least + 12 * 1024; limit += 512)); do
  out=$( (ulimit -v "$limit" && timeout 60 "$pictor" "$samples/../bench/pictures/stats-scattered.tga") </dev/null \
    2>&1)
  code=$?
  count=$(printf '%s\n' "$out" | sed -n 's/^   Number of colors: //p')
  if [ "$code" -ne 0 ] || [ -z "$count" ]; then
    echo "FAIL limit $limit KiB: exit code $code, $(printf %q "$out" | cut -c1-300)"
    failures=$((failures + 1))
  elif [ "$count" = 245760 ]; then
    full=$((full + 1))
  elif [[ $count =~ ^\>[0-9]+$ ]] && [ "${count#>}" -lt 245760 ]; then
    partial=$((partial + 1))
  else
    echo "FAIL limit $limit KiB: colour count $count"
    failures=$((failures + 1))
  fi
done
echo "starts from $least KiB; $partial runs with a full tree, $full with every colour counted"
# The series must have reached both ends, or it tested nothing of the full tree.
if [ "$partial" -eq 0 ] || [ "$full" -eq 0 ]; then
  echo "FAIL the limits did not cover both a full tree and a whole count"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
