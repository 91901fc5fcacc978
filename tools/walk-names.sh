#!/usr/bin/env bash
# Replays the walk-through of a folder whose names code page 932 lacks, on a
# display of its own (Xvfb with openbox), and saves screenshots of each step:
#   tools/walk-names.sh [SHOTS_FOLDER]     (default: a new folder under /tmp)
# The folder "Zoë" holds "café.jpg", "사진.jpg", "风景.jpg", "a?b.jpg" and a name
# in Latin-1 bytes. The title must show "Zoë", every picture must get its
# thumbnail under its exact name, a name typed with real X keys in the rename
# dialog ("ünïcødé") must become that host name, and Ctrl+Z must give the old
# name back. Each step waits for what it expects (a window, a file), never for a
# fixed time; each check prints "ok" or "FAULT" and the exit code counts the
# faults. MIVU_BUILD_DIR chooses the build (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/walk-common.sh
walk_needs Xvfb openbox xdotool xwininfo import

walk_begin "${1:-}"

walk_drive Photos
folder=$drive/Zoë
mkdir -p "$folder"
mkdir -p "$work/demo"
"$build/tools/make-demo-pictures/make-demo-pictures" "$work/demo" 5
names=(café 사진 风景 'a?b' $'caf\xe9')
i=0
for picture in "$work"/demo/*.jpg; do
  mv "$picture" "$folder/${names[i]}.jpg"
  i=$((i + 1))
done

# until SECONDS COMMAND...: true once the command succeeds, polled every 50 ms.
until_true() {
  local tries=$(($1 * 20))
  shift
  for ((n = 0; n < tries; n++)); do "$@" && return 0; sleep 0.05; done
  return 1
}
window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
thumbnails_of_every_name() {
  for name in "${names[@]}"; do
    compgen -G "$drive/Thumbnails/?/$name-???.bmp" >/dev/null || return 1
  done
}

walk_display 1024x768
"$mivu" "$folder" >>"$work/mivu.log" 2>&1 &
program=$!
check "the title shows the folder's real name" until_true 20 window_named '^ＭＩＶＵ.*Zoë'
check "every picture gets its thumbnail under its exact name" until_true 60 thumbnails_of_every_name

# The first cell, once its thumbnail is painted there: a pixel at its middle
# that is not the colour of the grid where no cell is (right of the second row).
main=$(main_window)
read -r x y < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  END { print x, y }')
cell_x=$((x + 60)) cell_y=$((y + 140))
pixel() { import -window root -crop "1x1+$1+$2" txt:- | tail -n 1 | awk '{ print $3 }'; }
painted() { [[ $(pixel "$cell_x" "$cell_y") != "$(pixel $((x + 300)) $((y + 300)))" ]]; }
check "the grid paints the thumbnails" until_true 20 painted
shot 01-folder-opened

# The details of the first picture ("a?b", the first in the program's order):
# a right click in its cell, then 名前(&N) and the rename dialog.
xdotool mousemove "$cell_x" "$cell_y" click 3
check "a right click opens the details" until_true 10 window_named 'のﾌﾟﾛﾊﾟﾃｨ$'
shot 02-details
details=$(xdotool search --onlyvisible --name 'のﾌﾟﾛﾊﾟﾃｨ$' | head -n 1)
shown=$(xdotool getwindowname "$details")
first=""
for name in "${names[@]}"; do
  if [[ $shown == *"\\$name.jpg"* ]]; then first=$name; fi
done
check "the details title names the picture with its real characters" test -n "$first"
xdotool windowactivate --sync "$details" key alt+n
check "名前 opens the rename dialog" until_true 10 window_named '^ファイル名変更$'
rename=$(xdotool search --onlyvisible --name '^ファイル名変更$' | head -n 1)
xdotool windowactivate --sync "$rename" key ctrl+a
xdotool type --delay 60 'ünïcødé'
shot 03-new-name-typed
xdotool key Return
check "the typed name becomes the host name" until_true 10 test -f "$folder/ünïcødé.jpg"
check "the old name is gone" test ! -e "$folder/$first.jpg"
check "the details title follows the new name" until_true 10 window_named 'ünïcødé\.jpg のﾌﾟﾛﾊﾟﾃｨ$'
shot 04-renamed
xdotool windowactivate --sync "$details" key Escape
check "the details close" until_true 10 bash -c "! xdotool search --onlyvisible --name 'のﾌﾟﾛﾊﾟﾃｨ$' >/dev/null 2>&1"

# Ctrl+Z takes the rename back.
xdotool windowactivate --sync "$main" key ctrl+z
check "Ctrl+Z gives the picture its old name" until_true 10 test -f "$folder/$first.jpg"
check "and the typed name is gone" test ! -e "$folder/ünïcødé.jpg"
shot 05-taken-back

echo "$faults faults; screenshots in $shots"
exit "$faults"
