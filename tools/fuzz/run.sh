#!/usr/bin/env bash
# Runs one fuzzer built by build.sh on its corpus, which grows from the seeds.
#   tools/fuzz/run.sh TARGET [SECONDS] [BUILD] [libFuzzer options...]
# TARGET is a fuzzer's name without "_fuzzer" (jpeg_loader, profile, …; see the
# list in build.sh). Its seeds are BUILD/seeds/FORMAT, made by build.sh, and the
# files in tools/fuzz/seeds/TARGET; a dictionary tools/fuzz/TARGET.dict is used
# when there is one. Inputs that crash land in BUILD/crashes/TARGET; minimise one with
#   BUILD/tools/fuzz/TARGET_fuzzer -minimize_crash=1 -runs=10000 FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
target=${1:?usage: run.sh TARGET [SECONDS] [BUILD]}
seconds=${2:-600}
build=$(realpath -m "${3:-$root/build-fuzz}")
shift $(( $# < 3 ? $# : 3 ))
[[ -x $build/tools/fuzz/${target}_fuzzer ]] || { echo "no fuzzer $target in $build (tools/fuzz/build.sh)" >&2; exit 2; }
options=()
case $target in
  jpeg_loader | thumb_maker) format=jpeg; options=(-dict="$root/tools/fuzz/jpeg.dict") ;;
  thumbnail_file) format=thumbnail ;;
  profile) format=profile; options=(-dict="$root/tools/fuzz/profile.dict" -max_len=4096) ;;
  *) format=$target
     if [[ -f $root/tools/fuzz/$target.dict ]]; then options=(-dict="$root/tools/fuzz/$target.dict"); fi ;;
esac
corpus=$build/corpus/$target
crashes=$build/crashes/$target
mkdir -p "$corpus" "$crashes"
inputs=("$corpus")
for seeds in "$build/seeds/$format" "$root/tools/fuzz/seeds/$target"; do
  if [[ -d $seeds ]]; then inputs+=("$seeds"); fi
done
# The two JPEG targets learn from each other's corpus (read, not written).
for other in jpeg_loader thumb_maker; do
  if [[ $format == jpeg && $other != "$target" && -d $build/corpus/$other ]]; then inputs+=("$build/corpus/$other"); fi
done
exec "$build/tools/fuzz/${target}_fuzzer" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
  -print_final_stats=1 -timeout=30 "${options[@]}" "$@" "${inputs[@]}"
