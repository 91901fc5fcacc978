# Shared by the walk-through scripts, which source it: their work folder and its
# clean-up, the checks and screenshots, the drive with its store and profile,
# and a display of their own (Xvfb with openbox). Not a script to run.

# walk_begin SHOTS_FOLDER: a new work folder (work), the screenshots' folder
# (shots, SHOTS_FOLDER or one inside work) and the clean-up at exit, which stops
# the program, the window manager and the server and keeps the screenshots.
walk_begin() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/mivu-walk-XXXXXX")
  shots=${1:-$work/shots}
  mkdir -p "$shots"
  server="" wm="" program=""
  faults=0
  trap walk_cleanup EXIT
}
walk_cleanup() {
  for pid in $program $wm $server; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [[ $shots == "$work/shots" ]]; then rm -rf "$work/c" "$work/config"; else rm -rf "$work"; fi
}

check() {  # check DESCRIPTION COMMAND...: "ok" or "FAULT", the faults counted
  local what=$1
  shift
  if "$@"; then echo "ok     $what"; else echo "FAULT  $what"; faults=$((faults + 1)); fi
}
shot() { import -window root "$shots/$1.png"; }

# walk_drive FOLDER: drive C: in work/c with its store and scrapbook, and a
# profile that opens C:\FOLDER first.
walk_drive() {
  drive=$work/c
  mkdir -p "$work/config" "$drive/$1" "$drive/ScrapBook"
  for letter in {a..z}; do mkdir -p "$drive/Thumbnails/$letter"; done
  echo "C: fixed $drive" >"$work/config/drives"
  printf '[THUMBNAIL]\r\nFOLDER=C:\\Thumbnails\r\n[SCRAPBOOK]\r\nFOLDER=C:\\ScrapBook\r\n[JPEG_DATA]\r\nFOLDER_TO_OPEN=C:\\%s\r\n[SETTINGS]\r\nABNORMAL_END=0\r\n' \
    "$1" >"$work/config/mivu.ini"
}

# walk_display WIDTHxHEIGHT: the server and the window manager, and the program
# pointed at them and at work's profile.
walk_display() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  HOME=$work openbox --sm-disable 2>"$work/openbox.log" &
  wm=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
  export MIVU_CONFIG=$work/config QT_QPA_PLATFORM=xcb
}

main_window() { xdotool search --onlyvisible --name '^ＭＩＶＵ' | head -n 1; }
