#!/usr/bin/env bash
# Builds mivu and starts it on a demo of its own under demo/: a configuration
# folder (MIVU_CONFIG) with a drive map, a profile whose thumbnail store and
# scrapbook exist, and a folder of generated sample pictures.
#   tools/run-demo.sh           start the demo (the profile is kept between runs)
#   tools/run-demo.sh --fresh   start again from a new profile and new thumbnails
# MIVU_BUILD_DIR chooses the build folder (default build/), MIVU_JOBS the number of
# build jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${MIVU_BUILD_DIR:-build}

tools/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${MIVU_JOBS:-$(nproc)}" --target mivu make-demo-pictures

demo="$root/demo"
config="$demo/config"
drive_c="$demo/c"
if [[ "${1:-}" == "--fresh" ]]; then
  shift
  rm -rf "$config" "$drive_c/Thumbnails" "$drive_c/ScrapBook"
fi
mkdir -p "$config" "$drive_c/Pictures" "$drive_c/ScrapBook"
for letter in {a..z}; do mkdir -p "$drive_c/Thumbnails/$letter"; done

# Drive C: is the demo's own folder, so nothing outside demo/ is touched.
printf '# the demo drive\nC: fixed %s\n' "$drive_c" >"$config/drives"

if [[ ! -f "$config/mivu.ini" ]]; then
  cat >"$config/mivu.ini" <<'INI'
[THUMBNAIL]
FOLDER=C:\Thumbnails
[SCRAPBOOK]
FOLDER=C:\ScrapBook
[JPEG_DATA]
FOLDER_TO_OPEN=C:\Pictures
[SETTINGS]
ABNORMAL_END=0
INI
fi

if ! compgen -G "$drive_c/Pictures/*.jpg" >/dev/null; then
  "$build/tools/make-demo-pictures/make-demo-pictures" "$drive_c/Pictures" 60
fi

export MIVU_CONFIG="$config"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
# Any further argument (a picture's program path) goes to mivu.
exec "$build/tools/mivu/mivu" "$@"
