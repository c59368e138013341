#!/usr/bin/env bash
# The README's package command from two clones of the last commit at different paths gives the
# same bytes. Run by CI (.ci/run) on a clean clone; the tests are not built, as they are not
# packaged.
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${PICTOR_JOBS:-$(nproc 2>/dev/null || echo 2)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
debs=()
for clone in "$work/a" "$work/a-second-clone-at-a-longer-path"; do
  git clone -q "$source" "$clone"
  cmake -S "$clone" -B "$clone/build" -G Ninja -DPICTOR_TESTS=OFF >/dev/null
  cmake --build "$clone/build" -j "$jobs" >/dev/null
  (cd "$clone/build" && cpack -G DEB >/dev/null)
  debs+=("$(echo "$clone"/build/pictor_*.deb)")
done
if ! cmp "${debs[0]}" "${debs[1]}"; then
  for deb in "${debs[@]}"; do
    mkdir -p "$deb.x" && dpkg-deb -R "$deb" "$deb.x"
  done
  diff -r "${debs[0]}.x" "${debs[1]}.x" | head -20 || true
  echo "FAIL two clones give different packages"
  exit 1
fi
echo "reproducible: $(basename "${debs[0]}") $(sha256sum <"${debs[0]}" | cut -c1-16)"
