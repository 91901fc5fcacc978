#!/usr/bin/env bash
# The picture window at the fit step lies on the screen with its frame for a
# 48 MP picture, a landscape and a portrait one; the wheel over it zooms in and
# out a step per notch, and a left drag in scroll mode pans the picture.
set -u
source "$(dirname "$0")/desktop.sh"
journey_begin Photos
pictures Photos 8000x6000 big
pictures Photos 1600x1200 land
pictures Photos 1200x1600 port
start_program
wait_for "every thumbnail is made" thumbnails_at_least 3
grid_shown
picture='^C:\\Photos\\'
press space
wait_for "Space shows big.jpg in the picture window" shown "${picture}big\.jpg"
# From 100 % six steps down is the fit step, the lowest.
press Delete Delete Delete Delete Delete Delete
fits() {  # fits NAME: the picture window shows NAME.jpg on the screen whole, frame included
  local id
  id=$(window "${picture}$1\.jpg") && [[ -n $id ]] && inside_screen "$id"
}
wait_for "big.jpg at the fit step is on the screen with its frame" fits big
press Right
wait_for "land.jpg at the fit step is on the screen with its frame" fits land
press Right
wait_for "port.jpg at the fit step is on the screen with its frame" fits port
read -r _ _ width height < <(client_geometry "$(window "${picture}port")")
((height > width)) || fail "the portrait shows in a portrait window (${width} x ${height})"

# Back to the 48 MP picture; the wheel over it.
press Right
wait_for "big.jpg at the fit step again" fits big
id=$(window "${picture}big")
read -r x y fit_width fit_height < <(client_geometry "$id")
xdotool mousemove $((x + fit_width / 2)) $((y + fit_height / 2)) click 4
grown() { local w; read -r _ _ w _ < <(client_geometry "$id"); ((w > fit_width)); }
wait_for "a wheel notch up zooms in" grown
xdotool click 4 click 4 click 4 click 4
scroll_mode() { local w h; read -r _ _ w h < <(client_geometry "$id"); ((w >= 1200 || h >= 940)); }
wait_for "four more notches put the picture in scroll mode: its window fills the screen" scroll_mode
read -r x y w h < <(client_geometry "$id")
cx=$((x + w / 2)) cy=$((y + h / 2))
middle() { screen_sum $((cx - 40)) $((cy - 40)) 80 80; }
settled() { before=$(middle) && [[ $(middle) == "$before" ]]; }
wait_for "the zoomed picture is drawn" settled
xdotool mousemove $cx $cy mousedown 1
for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- -25 -20; done
xdotool mouseup 1
moved() { shown "${picture}big" && [[ $(middle) != "$before" ]]; }
wait_for "a left drag pans the picture" moved
xdotool click 5 click 5 click 5 click 5 click 5
wait_for "five notches down bring the fit step back" fits big
quit_program
