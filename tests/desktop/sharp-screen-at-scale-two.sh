#!/usr/bin/env bash
# On a screen of twice the density (QT_SCALE_FACTOR=2) every window is drawn at
# it: the main window, the folder chooser, the details dialog and the picture
# window are twice the size they are at the normal density, so that their text
# is as large as there, and each still lies on the screen with its frame. The
# same windows are measured at both densities on one screen.
set -u
source "$(dirname "$0")/desktop.sh"
JOURNEY_SCREEN=1920x1440 journey_begin Photos
pictures Photos 1600x1200 land
pictures Photos 1200x1600 port

# measure: the client width and height of the chooser, the details dialog and
# the picture window at the fit step, each checked to lie on the screen.
measure() {
  start_program
  wait_for "both thumbnails are made" thumbnails_at_least 2
  grid_shown
  inside_screen "$(main_window)" || fail "the main window lies on the screen with its frame"
  press ctrl+o
  wait_for "Ctrl+O shows the folder chooser" active '^フォルダの選択$'
  inside_screen "$(window '^フォルダの選択$')" || fail "the chooser lies on the screen with its frame"
  read -r _ _ chooser_w chooser_h < <(client_geometry "$(window '^フォルダの選択$')")
  press Escape
  wait_for "Esc hides the chooser" gone '^フォルダの選択$'
  wait_for "the main window has the focus again" active '^ＭＩＶＵ'
  press Return
  wait_for "Enter opens the details" active 'のﾌﾟﾛﾊﾟﾃｨ$'
  inside_screen "$(window 'のﾌﾟﾛﾊﾟﾃｨ$')" || fail "the details lie on the screen with their frame"
  read -r _ _ details_w details_h < <(client_geometry "$(window 'のﾌﾟﾛﾊﾟﾃｨ$')")
  press Escape
  wait_for "Esc closes the details" active '^ＭＩＶＵ'
  press Right space
  wait_for "Space shows the portrait" shown '^C:\\Photos\\port\.jpg'
  press Delete Delete Delete Delete Delete Delete Delete Delete
  fits() { local id; id=$(window '^C:\\Photos\\port\.jpg') && [[ -n $id ]] && inside_screen "$id"; }
  wait_for "the portrait at the fit step lies on the screen with its frame" fits
  quit_program
}

measure
read -r chooser1_w chooser1_h details1_w details1_h <<<"$chooser_w $chooser_h $details_w $details_h"
export QT_SCALE_FACTOR=2
measure
echo "chooser ${chooser1_w} x ${chooser1_h} -> ${chooser_w} x ${chooser_h}," \
  "details ${details1_w} x ${details1_h} -> ${details_w} x ${details_h}"
twice() {  # twice WHAT NORMAL DENSE: DENSE is twice NORMAL, within a few pixels
  (($3 >= 2 * $2 - 8 && $3 <= 2 * $2 + 8)) || fail "$1 at twice the density: $3 pixels for $2"
}
twice "the chooser's width" "$chooser1_w" "$chooser_w"
twice "the chooser's height" "$chooser1_h" "$chooser_h"
twice "the details' width" "$details1_w" "$details_w"
twice "the details' height" "$details1_h" "$details_h"
