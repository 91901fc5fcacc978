#!/usr/bin/env bash
# A short run of every fuzz target on its corpus, as the tests do: builds the
# fuzzers (build.sh), then gives each target its share of SECONDS (default 60 in
# all, at least 5 each) and fails on the first crash, leak or timeout.
#   tools/fuzz/smoke.sh [SECONDS] [BUILD]
# A longer hunt is one target at a time: tools/fuzz/run.sh TARGET 600.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
total=${1:-60}
build=$(realpath -m "${2:-$root/build-fuzz}")
"$root/tools/fuzz/build.sh" "$build"
# The targets are the ones build.sh builds, but for the seed maker.
targets=()
for name in $(sed -n 's/^targets=(\(.*\))$/\1/p' "$root/tools/fuzz/build.sh"); do
  if [[ $name == *_fuzzer ]]; then targets+=("${name%_fuzzer}"); fi
done
((${#targets[@]})) || { echo "no fuzz targets found in build.sh" >&2; exit 1; }
each=$(( total / ${#targets[@]} ))
(( each >= 5 )) || each=5
for target in "${targets[@]}"; do
  echo "fuzz smoke: $target for ${each} s"
  if ! "$root/tools/fuzz/run.sh" "$target" "$each" "$build" -timeout=10 -rss_limit_mb=2048 >"$build/smoke-$target.log" 2>&1; then
    tail -n 40 "$build/smoke-$target.log" >&2
    echo "fuzz smoke: $target FAILED (input kept in $build/crashes/$target)" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$build/smoke-$target.log" || true
done
echo "fuzz smoke: ${#targets[@]} targets passed"
