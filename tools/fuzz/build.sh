#!/usr/bin/env bash
# Builds the fuzz targets with clang and makes their seed inputs in BUILD/seeds.
#   tools/fuzz/build.sh [BUILD]        BUILD defaults to build-fuzz
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-fuzz}")
command -v clang++ >/dev/null || { echo "the fuzzers need clang: apt-get install clang" >&2; exit 1; }
targets=(jpeg_loader_fuzzer thumbnail_file_fuzzer profile_fuzzer thumb_maker_fuzzer command_line_fuzzer undo_journal_fuzzer folder_lists_fuzzer exif_orientation_fuzzer back_reference_fuzzer help_file_fuzzer drive_map_fuzzer trash_info_fuzzer host_names_fuzzer make_fuzz_seeds)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DMIVU_FUZZ=ON -DMIVU_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target "${targets[@]}"

seeds=$build/seeds
rm -rf "$seeds"
"$build/tools/fuzz/make_fuzz_seeds" "$seeds"
# Coding variants the test fixtures do not make.
variants=("-restart 1" "-restart 2B -optimize" "-arithmetic" "-sample 2x1" "-sample 1x2 -quality 30"
          "-progressive -restart 1" "-progressive -arithmetic" "-dct int -smooth 50")
for i in "${!variants[@]}"; do
  # shellcheck disable=SC2086  # each variant is a list of options
  cjpeg ${variants[$i]} -outfile "$seeds/jpeg/cjpeg-$i.jpg" "$seeds/pictures/gradient.ppm"
done
cjpeg -grayscale -restart 1 -outfile "$seeds/jpeg/cjpeg-grey.jpg" "$seeds/pictures/gradient.pgm"
# The broken files the tests know are seeds too.
cp "$root"/tests/thumbs/malformed/*.jpg "$seeds/jpeg/"
if [[ -d $root/tests/platform/malformed ]]; then cp "$root"/tests/platform/malformed/* "$seeds/profile/"; fi
echo "fuzzers in $build/tools/fuzz, seeds in $seeds"
