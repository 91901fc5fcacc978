#!/usr/bin/env bash
# Replays the walk-through of deleting and taking back on a display of its own
# (Xvfb with openbox), with real keys (XTest, to the window activated), and saves screenshots of each step:
#   tools/walk-sorting.sh [SHOTS_FOLDER]     (default: a new folder under /tmp)
# A folder holds a.jpg and A.JPG, two pictures. Deleting the first one shown
# (Enter, then 削除 in the details) puts exactly that file into the desktop's
# trash and leaves the other; Ctrl+Z brings it back. With the trash made unusable
# (its files/ a link), a delete asks first: Enter answers No and nothing goes;
# Yes deletes for good, and Ctrl+Z then says that it cannot come back. Each check
# prints "ok" or "FAULT"; the exit code counts the faults. MIVU_BUILD_DIR chooses
# the build (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/walk-common.sh
walk_needs Xvfb openbox xdotool import vips cmp
walk_wallpapers

walk_begin "${1:-}"

walk_drive Photos
photos=$drive/Photos
vips thumbnail "$sea" "$photos/a.jpg[Q=90,strip]" 1600
vips thumbnail "$bird" "$photos/A.JPG[Q=90,strip]" 1200
cp "$photos/a.jpg" "$work/lower.jpg"
cp "$photos/A.JPG" "$work/upper.jpg"
export XDG_DATA_HOME=$work/data
trash=$XDG_DATA_HOME/Trash

# until SECONDS COMMAND...: true as soon as COMMAND succeeds, false after SECONDS.
until_true() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The pictures of a folder, each named by which of the two it is.
which_pictures() {
  local found=""
  for file in "$1"/*; do
    [[ -f $file ]] || continue
    if cmp -s "$file" "$work/lower.jpg"; then found+="$(basename "$file")=lower "
    elif cmp -s "$file" "$work/upper.jpg"; then found+="$(basename "$file")=upper "
    else found+="$(basename "$file")=other "; fi
  done
  echo "$found"
}
both_in_photos() { [[ $(which_pictures "$photos") == "A.JPG=upper a.jpg=lower " ]]; }
visible_windows() { xdotool search --onlyvisible --name '.' 2>/dev/null | sort; }
# new_window BEFORE: a visible window that was not in BEFORE (nor is the details dialog).
new_window() {
  comm -13 <(echo "$1") <(visible_windows) | while read -r id; do
    [[ $(xdotool getwindowname "$id" 2>/dev/null) == *のﾌﾟﾛﾊﾟﾃｨ ]] || { echo "$id"; break; }
  done
}
details_shown() { xdotool search --onlyvisible --name 'のﾌﾟﾛﾊﾟﾃｨ$' >/dev/null 2>&1; }
# delete_current: the details dialog of the current picture, then its 削除 button.
# Return is ignored while a folder is being opened (the grid takes keys again
# after its next full repaint): it is pressed again until the dialog is there.
delete_current() {
  for _ in $(seq 10); do
    xdotool windowactivate --sync "$main"
    xdotool key Return
    until_true 1 details_shown && break
  done
  details_shown || { shot "no-details-$(date +%s)"; return 1; }
  local details
  details=$(xdotool search --onlyvisible --name 'のﾌﾟﾛﾊﾟﾃｨ$' | head -n 1)
  xdotool windowactivate --sync "$details"
  before=$(visible_windows)  # with the dialog: what comes after it is new
  xdotool key alt+d
}

walk_display 1024x768
"$mivu" >>"$work/mivu.log" 2>&1 &
program=$!
xdotool search --sync --name 'ＭＩＶＵ' >/dev/null
main=$(main_window)
store_count() { find "$drive/Thumbnails" -name '*.bmp' | wc -l; }
check "a thumbnail of each of the two pictures" until_true 30 test "$(store_count)" -eq 2
shot 01-two-pictures-differing-in-case

# A delete into the trash takes exactly the file shown; the other stays.
delete_current
trashed_one() { [[ -d $trash/files ]] && [[ $(ls -A "$trash/files" | wc -l) -eq 1 ]]; }
check "the delete put one picture into the trash" until_true 10 trashed_one
in_trash=$(which_pictures "$trash/files")
left=$(which_pictures "$photos")
exactly_one_each() {
  [[ "$in_trash|$left" == "a.jpg=lower |A.JPG=upper " || "$in_trash|$left" == "A.JPG=upper |a.jpg=lower " ]]
}
check "the trash holds the picture shown, whole ($in_trash), the folder the other ($left)" exactly_one_each
shot 02-one-deleted
xdotool windowactivate --sync "$main"
xdotool key ctrl+z
check "Ctrl+Z brings the deleted picture back beside the other" until_true 10 both_in_photos
check "and takes it out of the trash" until_true 10 test -z "$(ls -A "$trash/files")"
until_true 10 test "$(store_count)" -eq 2 || true
shot 03-taken-back

# The trash unusable: its files/ a link. A delete asks first.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
rmdir "$trash/files"
ln -s "$elsewhere" "$trash/files"
delete_current
question_shown() { [[ -n $(new_window "$before") ]]; }
check "a delete without a trash asks first" until_true 10 question_shown
shot 04-asked-before-deleting-for-good
question=$(new_window "$before")
xdotool windowactivate --sync "$question"
xdotool key Return
question_gone() { ! xwininfo -id "$question" 2>/dev/null | grep -q 'IsViewable'; }
check "Enter answers No: the question goes" until_true 10 question_gone
check "and both pictures stay" both_in_photos
check "nothing went through the link" test -z "$(ls -A "$elsewhere")"

delete_current
check "asked again" until_true 10 question_shown
question=$(new_window "$before")
xdotool windowactivate --sync "$question"
xdotool key alt+y
one_left() { [[ $(ls -A "$photos" | grep -ci '\.jpg$') -eq 1 ]]; }
check "Yes deletes the picture for good, the other stays" until_true 10 one_left
shot 05-deleted-for-good
before=$(visible_windows)
xdotool windowactivate --sync "$main"
xdotool key ctrl+z
refusal_shown() { xdotool search --onlyvisible --name 'ＭＩＶＵ ＭＥＳＳＡＧＥ' >/dev/null 2>&1; }
check "Ctrl+Z says that it cannot come back" until_true 10 refusal_shown
shot 06-cannot-come-back
check "and brings nothing back" one_left

xdotool windowactivate --sync "$main"
xdotool key alt+f x
until_true 10 bash -c "! kill -0 $program 2>/dev/null" || true
program=""
echo "screenshots in $shots"
exit $faults
