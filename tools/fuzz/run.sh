#!/usr/bin/env bash
# Runs one fuzzer built by build.sh on its corpus, which grows from the seeds.
#   tools/fuzz/run.sh TARGET [SECONDS] [BUILD] [libFuzzer options...]
# TARGET: jpeg_loader, thumb_maker, thumbnail_file or profile. Inputs that crash
# land in BUILD/crashes/TARGET; minimise one with
#   BUILD/tools/fuzz/TARGET_fuzzer -minimize_crash=1 -runs=10000 FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
target=${1:?usage: run.sh TARGET [SECONDS] [BUILD]}
seconds=${2:-600}
build=$(realpath -m "${3:-$root/build-fuzz}")
shift $(( $# < 3 ? $# : 3 ))
case $target in
  jpeg_loader | thumb_maker) format=jpeg; dict=(-dict="$root/tools/fuzz/jpeg.dict") ;;
  thumbnail_file) format=thumbnail; dict=() ;;
  profile) format=profile; dict=(-dict="$root/tools/fuzz/profile.dict" -max_len=4096) ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac
corpus=$build/corpus/$target
crashes=$build/crashes/$target
mkdir -p "$corpus" "$crashes"
# The two JPEG targets learn from each other's corpus (read, not written).
others=()
for other in jpeg_loader thumb_maker; do
  if [[ $format == jpeg && $other != "$target" && -d $build/corpus/$other ]]; then others+=("$build/corpus/$other"); fi
done
exec "$build/tools/fuzz/${target}_fuzzer" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
  -print_final_stats=1 -timeout=30 "${dict[@]}" "$@" "$corpus" "$build/seeds/$format" "${others[@]}"
