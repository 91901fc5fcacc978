#!/usr/bin/env bash
# A restart brings back the folder last opened and the places the user dragged
# the main window and the folder chooser to by their title bars.
set -u
source "$(dirname "$0")/desktop.sh"
journey_begin Photos
pictures Photos a
pictures Trips b
# The chooser's place from an earlier run: it goes there at the first position tick.
printf '[Position]\r\nDlgSelFolder=600 100\r\n' >>"$work/config/mivu.ini"
start_program
wait_for "C:\\Photos opens first" shown '^ＭＩＶＵ - +C:\\Photos$'

# drag_title ID DX DY: the window dragged by its title bar, until it has moved.
drag_title() {
  local x y w start_x
  read -r x y w _ < <(client_geometry "$1")
  start_x=$x
  xdotool mousemove $((x + w / 3)) $((y - 8)) mousedown 1
  for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative -- $(($2 / 10)) $(($3 / 10)); done
  xdotool mouseup 1
  moved() { local now; read -r now _ < <(client_geometry "$1"); ((now == start_x + $2)); }
  wait_for "the window follows its title bar" moved "$1" "$2"
}
main=$(main_window)
drag_title "$main" 150 100
press_until ctrl+o "Ctrl+O shows the folder chooser" active '^フォルダの選択$'
chooser=$(window '^フォルダの選択$')
at_earlier_place() { [[ $(frame_geometry "$chooser") == "600 100 "* ]]; }
wait_for "the chooser goes to its place of the earlier run" at_earlier_place
drag_title "$chooser" 200 250
read -r cx cy _ _ < <(frame_geometry "$chooser")
wait_for "the chooser's place is saved (${cx} ${cy})" profile_has "^DlgSelFolder=$cx $cy"
# Into C:\Trips and opened there; Ctrl+O with the chooser shown focuses its list.
press_until ctrl+o "Ctrl+O gives the chooser the focus" active '^フォルダの選択$'
press Left Down Down Return
wait_for "the chooser opens C:\\Trips" shown '^ＭＩＶＵ - +C:\\Trips$'
wait_for "b.jpg's thumbnail is made" thumbnails_at_least 2
read -r mx my mw mh < <(frame_geometry "$main")
quit_program
profile_has "^MainFrame=$mx $my $mw $mh" || fail "the main window's place is saved ($mx $my $mw $mh)"

start_program
wait_for "the restart opens C:\\Trips" shown '^ＭＩＶＵ - +C:\\Trips$'
main=$(main_window)
main_back() { [[ $(frame_geometry "$main") == "$mx $my $mw $mh" ]]; }
wait_for "the main window is back at $mx $my, $mw x $mh" main_back
press_until ctrl+o "Ctrl+O shows the folder chooser" active '^フォルダの選択$'
chooser=$(window '^フォルダの選択$')
chooser_back() { local x y; read -r x y _ _ < <(frame_geometry "$chooser"); [[ "$x $y" == "$cx $cy" ]]; }
wait_for "the chooser is back at $cx $cy" chooser_back
quit_program
