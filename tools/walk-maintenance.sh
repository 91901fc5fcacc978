#!/usr/bin/env bash
# Replays the walk-through of the thumbnail maintenance dialogs on a display of
# its own (Xvfb with openbox) and saves screenshots of each step:
#   tools/walk-maintenance.sh [SHOTS_FOLDER]     (default: a new folder under /tmp)
# The bulk dialog scans a tree of new real-size photographs (one folder named
# "RECYCLED", which must be skipped), makes their thumbnails with the progress
# bar on the screen, and the next folder opening must find every one of them;
# then pictures are deleted and one is edited, and the purge must delete exactly
# their thumbnails. Each check prints "ok" or "FAULT"; the exit code counts the
# faults. MIVU_BUILD_DIR chooses the build (default build/), MIVU_BENCH_PHOTO the
# photograph (default one of /usr/share/backgrounds); CPUS (default 0) the
# processors the program may use, so that the run lasts long enough to be seen.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/walk-common.sh
walk_needs Xvfb openbox xdotool import vips
photo=${MIVU_BENCH_PHOTO:-$(ls /usr/share/backgrounds/*.jpg 2>/dev/null | head -n 1 || true)}
[[ -f $photo ]] || { echo "no photograph: set MIVU_BENCH_PHOTO or install lomiri-wallpapers-20.04" >&2; exit 2; }

walk_begin "${1:-}"

# The drive, the profile and the store.
walk_drive Pictures
"$build/tools/make-demo-pictures/make-demo-pictures" "$drive/Pictures" 12

# The tree: crops of the photograph at 4000 x 3000 (every fifth upright), each
# picture of a folder a crop of its own.
width=$(vipsheader -f width "$photo") height=$(vipsheader -f height "$photo")
photo_at() {  # photo_at OUT N
  local cw=$((width * 6 / 10)) ch=$((height * 6 / 10)) crop=$work/crop-$2.v
  vips extract_area "$photo" "$crop" $((($2 * 397) % (width - cw))) $((($2 * 211) % (height - ch))) $cw $ch
  if (($2 % 5 == 4)); then vips thumbnail "$crop" "$1[Q=90]" 3000 --height 4000 --size force
  else vips thumbnail "$crop" "$1[Q=90]" 4000 --height 3000 --size force; fi
  rm -f "$crop"
}
folder_of() {  # folder_of FOLDER FIRST COUNT
  mkdir -p "$1"
  for ((n = $2; n < $2 + $3; n++)); do
    photo_at "$1/IMG_$(printf %04d $n).jpg" $n &
    ((n % 4 == 3)) && wait
  done
  wait
}
photos=$drive/Photos
folder_of "$photos/2025_京都" 0 40
folder_of "$photos/2025_京都/嵐山" 40 20
folder_of "$photos/家族" 60 40
folder_of "$photos/Recycled" 100 4
folder_of "$photos/RECYCLED" 104 6
expected=$((40 + 20 + 40 + 4))
store_list() { (cd "$drive/Thumbnails" && find . -name '*.bmp' -printf '%P %i %C@\n' | sort); }
store_count() { store_list | grep -c . || true; }

# The display.
walk_display 1280x900
start_program() {
  taskset -c "${CPUS:-0}" "$mivu" "$@" >>"$work/mivu.log" 2>&1 &
  program=$!
  xdotool search --sync --name 'ＭＩＶＵ' >/dev/null
  sleep 2
}
stop_program() {
  xdotool key --window "$(main_window)" alt+f x
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  program=""
}
wait_window() {  # wait_window TITLE: the window's id once it is on the screen
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [[ -n $id ]] && break
    sleep 0.1
  done
  echo "$id"
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# click_units WINDOW X Y: a click at dialog units X, Y of a dialog 181 x 87 units large.
click_units() {
  # xwininfo, as xdotool's geometry counts the frame's offset twice.
  local x y w h
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
  xdotool mousemove $((x + w * $2 / 181)) $((y + h * $3 / 87)) click 1
}

# open_dialog KEY TITLE SHOT: the dialog of the item KEY of the menu "ｵﾌﾟｼｮﾝ(&O)", in $dialog.
open_dialog() {
  xdotool key --window "$(main_window)" alt+o "$1"
  dialog=$(wait_window "$2")
  check "the dialog $2 opens" test -n "$dialog"
  sleep 0.5
  shot "$3"
}

start_program
shot 01-program-started

# Bulk creation: the menu, "変更" and the folder browser, the scan, the run.
before_bulk=$(store_count)
open_dialog c 'サムネイル一括作成' 02-bulk-opened
bulk=$dialog
click_units "$bulk" 153 13
browser=$(wait_window 'フォルダーの参照')
check "変更 opens the folder browser" test -n "$browser"
sleep 0.5
xdotool windowactivate --sync "$browser"
# Its edit box (Alt+F) takes a program path.
xdotool key --clearmodifiers alt+f
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers --delay 40 'C:\Photos'
shot 03-folder-browser
xdotool key Return
sleep 1
check "the folder browser closes with the folder typed" gone 'フォルダーの参照'
shot 04-target-chosen
# "実行" by a click: Enter would press "変更", which has the focus now.
click_units "$bulk" 113 73
sleep 2
shot 05-scan-counts
click_units "$bulk" 113 73
for step in 1 2 3 4 5 6 7 8; do
  sleep 0.3
  gone 'サムネイル一括作成' && break
  shot "06-run-$step"
done
for _ in $(seq 600); do gone 'サムネイル一括作成' && break; sleep 0.1; done
check "the run ends by itself" gone 'サムネイル一括作成'
sleep 0.5
shot 07-run-finished
check "the run made $expected thumbnails (RECYCLED skipped)" test $(($(store_count) - before_bulk)) -eq $expected
store_list >"$work/after-bulk"

# The next folder opening finds every thumbnail: none is made again.
stop_program
start_program "$photos/家族"
shot 08-family-opened
check "the program opened C:\Photos\家族" test -n "$(xdotool search --onlyvisible --name '^ＭＩＶＵ.*家族' || true)"
store_list >"$work/after-open"
check "opening a folder makes no thumbnail again" cmp -s "$work/after-bulk" "$work/after-open"

# The purge: the thumbnails of deleted pictures and of an edited one go.
rm "$photos"/Recycled/*.jpg "$photos"/家族/IMG_006[0-4].jpg
head -c 100 /dev/zero >>"$photos/家族/IMG_0065.jpg"
open_dialog d '不要サムネイル削除' 09-purge-opened
purge=$dialog
click_units "$purge" 113 73
sleep 1
shot 10-purge-count
click_units "$purge" 113 73
sleep 0.3
shot 11-purge-deleted
for _ in $(seq 100); do gone '不要サムネイル削除' && break; sleep 0.1; done
check "the purge closes after its message" gone '不要サムネイル削除'
store_list >"$work/after-purge"
removed=$(comm -23 <(cut -d' ' -f1 "$work/after-open") <(cut -d' ' -f1 "$work/after-purge") | sed 's/^.\///; s/-...\.bmp$//' |
  sort | tr '\n' ' ')
check "the purge deleted exactly the orphans ($removed)" test "$removed" = \
  "IMG_0060 IMG_0061 IMG_0062 IMG_0063 IMG_0064 IMG_0065 IMG_0100 IMG_0101 IMG_0102 IMG_0103 "
stop_program
echo "screenshots in $shots"
exit $faults
