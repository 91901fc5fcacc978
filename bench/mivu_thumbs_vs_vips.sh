#!/usr/bin/env bash
# Times mivu-thumbs (one job and --jobs 8) against vipsthumbnail -s 120x120 on
# batches of pictures of five sizes, made from a real photograph scaled.
#   bench/mivu_thumbs_vs_vips.sh [BUILD_DIR]      (default: build)
# Environment: MIVU_BENCH_PHOTO (the photograph; default the first of Debian's
# wallpapers in /usr/share/backgrounds), BATCH (pictures per size, default 200;
# fewer let the start-up and the scan weigh on --jobs 8), RUNS (each timing is
# the fastest of this many runs, default 3: on a shared machine single runs of
# eight threads vary by half), SAME_SIZE=1 (identical copies, whose thumbnails
# all go into one store sub-folder), SIZES (some of the sizes, such as "640x480").
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
tool=$build/tools/mivu-thumbs/mivu-thumbs
batch=${BATCH:-200}
runs=${RUNS:-3}
[[ -x $tool ]] || { echo "no $tool: build first (cmake --build $build --target mivu-thumbs)" >&2; exit 1; }
command -v vipsthumbnail > /dev/null || { echo "vipsthumbnail missing: apt-get install libvips-tools" >&2; exit 1; }
photo=${MIVU_BENCH_PHOTO:-$(ls /usr/share/backgrounds/*.jpg 2> /dev/null | head -n 1 || true)}
[[ -f $photo ]] || { echo "no photograph: set MIVU_BENCH_PHOTO or install a wallpaper package" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mivu-vips-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/c"
echo "C: fixed $work/c" > "$work/config/drives"
printf '[THUMBNAIL]\r\nFOLDER=C:\\Thumbs\r\n' > "$work/config/mivu.ini"
export MIVU_CONFIG=$work/config

sizes=("640x480" "1024x768" "1920x1080" "4000x3000" "6000x4000")
labels=("640 x 480" "1024 x 768" "1920 x 1080" "12 MP" "24 MP")

now() { date +%s.%N; }
# Moves a run's output out of the way. Nothing is deleted before the end: a file
# system without a journal (ext4 so mounted) hands out no inode freed within the
# last dirty_expire_centisecs (10 minutes on the machine measured) and steps over each of them at
# every file creation, which would slow each run by the deletions of the runs
# before it.
set_aside() { for path; do [[ -e $path ]] && mv "$path" "$(mktemp -d "$work/old/XXXXXX")/"; done; true; }
mkdir -p "$work/old"
# Milliseconds per picture of the fastest of $runs runs of "$@", each after
# setting aside the thumbnails and vips's output of the run before.
fastest() {
  local best="" start end ms
  for ((r = 0; r < runs; r++)); do
    set_aside "$work/c/Thumbs" "$work/vips"
    mkdir -p "$work/vips"
    start=$(now); "$@" > /dev/null; end=$(now)
    ms=$(echo "($end - $start) * 1000 / $batch" | bc -l)
    if [[ -z $best ]] || (($(echo "$ms < $best" | bc -l))); then best=$ms; fi
  done
  echo "$best"
}

echo "photograph: $photo; $batch pictures per size; fastest of $runs runs; $(nproc) cores"
printf '%-12s %10s %10s %8s %12s %10s\n' size "mivu ms" "vips ms" "vips/mivu" "8 jobs ms" "8 jobs x"
for i in "${!sizes[@]}"; do
  size=${sizes[$i]}
  [[ -z ${SIZES:-} || " $SIZES " == *" $size "* ]] || continue
  folder=$work/c/S$size
  mkdir -p "$folder"
  # A camera-like file: quality 90, 4:2:0 chroma.
  vips thumbnail "$photo" "$folder/p0000.jpg[Q=90,strip]" "${size%x*}" --height "${size#*x}" --size force
  # Copies of one photograph, each a few bytes longer past its end (which decoders
  # do not read), so that their sizes differ as real photographs' do: a
  # thumbnail's store sub-folder follows from the size and time, and identical
  # copies would all go into one (SAME_SIZE=1 keeps them identical).
  for ((n = 1; n < batch; n++)); do
    copy="$folder/p$(printf %04d "$n").jpg"
    cp "$folder/p0000.jpg" "$copy"
    [[ ${SAME_SIZE:-0} == 1 ]] || head -c $((n % 199)) /dev/zero >> "$copy"
  done
  cat "$folder"/*.jpg > /dev/null  # all runs read from the page cache

  mivu=$(fastest "$tool" "C:\\S$size")
  jobs8=$(fastest "$tool" --jobs 8 "C:\\S$size")
  vips=$(fastest vipsthumbnail -s 120x120 -o "$work/vips/%s.jpg" "$folder"/*.jpg)
  set_aside "$work/vips" "$folder"

  printf '%-12s %10.2f %10.2f %8.2f %12.2f %10.2f\n' "${labels[$i]}" "$mivu" "$vips" \
    "$(echo "$vips / $mivu" | bc -l)" "$jobs8" "$(echo "$mivu / $jobs8" | bc -l)"
done
