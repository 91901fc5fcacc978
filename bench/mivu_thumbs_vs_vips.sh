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
# One run of "$@", after setting aside the thumbnails and vips's output of the
# run before: its milliseconds per picture in $run_ms, and in $run_stolen the
# share of the busy processors' time the host gave to other guests instead
# (the steal time of a virtual machine, from /proc/stat).
ticks_per_second=$(getconf CLK_TCK)
stolen_ticks() { awk '/^cpu / { print $9 }' /proc/stat; }
time_run() {
  local threads=$1 start end stolen
  shift
  set_aside "$work/c/Thumbs" "$work/vips"
  mkdir -p "$work/vips"
  stolen=$(stolen_ticks); start=$(now)
  "$@" > /dev/null
  end=$(now); stolen=$(($(stolen_ticks) - stolen))
  run_ms=$(echo "($end - $start) * 1000 / $batch" | bc -l)
  run_stolen=$(echo "100 * $stolen / $ticks_per_second / ($threads * ($end - $start))" | bc -l)
}
fastest() { printf '%s\n' "$@" | sort -g | head -n 1; }
mean() { printf '%s\n' "$@" | awk '{ sum += $1 } END { print sum / NR }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "photograph: $photo; $batch pictures per size; fastest of $runs runs; $(nproc) cores"
# "median x" compares the median runs: the fastest of several runs of eight
# threads needs all eight to meet a quiet spell of the machine at once, which
# favours the one-job runs. "stolen %" is the mean share of the eight jobs'
# processor time that the host took back, in the runs with --jobs 8.
printf '%-12s %10s %10s %10s %10s %10s %10s %10s\n' size "mivu ms" "vips ms" "vips/mivu" "8 jobs ms" "8 jobs x" \
  "median x" "stolen %"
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

  # The three take turns, so that a slow spell of the machine falls on each alike.
  one=() eight=() others=() stolen=()
  for ((r = 0; r < runs; r++)); do
    time_run 1 "$tool" "C:\\S$size"; one+=("$run_ms")
    time_run 8 "$tool" --jobs 8 "C:\\S$size"; eight+=("$run_ms") stolen+=("$run_stolen")
    time_run 1 vipsthumbnail -s 120x120 -o "$work/vips/%s.jpg" "$folder"/*.jpg; others+=("$run_ms")
  done
  set_aside "$work/vips" "$folder"
  mivu=$(fastest "${one[@]}") jobs8=$(fastest "${eight[@]}") vips=$(fastest "${others[@]}")

  printf '%-12s %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.1f\n' "${labels[$i]}" "$mivu" "$vips" \
    "$(echo "$vips / $mivu" | bc -l)" "$jobs8" "$(echo "$mivu / $jobs8" | bc -l)" \
    "$(echo "$(median "${one[@]}") / $(median "${eight[@]}")" | bc -l)" "$(mean "${stolen[@]}")"
done
