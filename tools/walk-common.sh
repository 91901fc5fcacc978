# Shared by the walk-through scripts, which source it: their work folder and its
# clean-up, the checks and screenshots, the drive with its store and profile,
# and a display of their own (Xvfb with openbox). Not a script to run.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/desktop/desktop.sh"

# walk_needs TOOL...: each tool and the built program are there, or the script
# ends (2); sets build (MIVU_BUILD_DIR, default build/) and mivu.
walk_needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool missing (tools/setup.sh installs it)" >&2; exit 2; }
  done
  build=${MIVU_BUILD_DIR:-build}
  mivu=$build/tools/mivu/mivu
  [[ -x $mivu ]] || { echo "no $mivu: build first" >&2; exit 2; }
}

# walk_wallpapers: sea and bird, two photographs lomiri-wallpapers-20.04 installs.
walk_wallpapers() {
  sea=/usr/share/backgrounds/Infinite-Sea_by_Aury88.jpg
  bird=/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg
  [[ -f $sea && -f $bird ]] || { echo "no wallpaper photographs: install lomiri-wallpapers-20.04" >&2; exit 2; }
}

# walk_begin SHOTS_FOLDER: a new work folder (work), the screenshots' folder
# (shots, SHOTS_FOLDER or one inside work) and the clean-up at exit, which stops
# the program, the window manager and the server and keeps the screenshots.
walk_begin() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/mivu-walk-XXXXXX")
  shots=${1:-$work/shots}
  mkdir -p "$shots"
  program=""
  faults=0
  trap walk_cleanup EXIT
}
walk_cleanup() {
  [[ -n $program ]] && kill "$program" 2>/dev/null
  desktop_stop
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
walk_drive() { desktop_drive "$work" "$1"; }

# walk_display WIDTHxHEIGHT: the server and the window manager, and the program
# pointed at them and at work's profile.
walk_display() {
  desktop_display "$1" "$work" || exit 2
  export MIVU_CONFIG=$work/config QT_QPA_PLATFORM=xcb
}
