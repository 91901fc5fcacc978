#!/usr/bin/env bash
# Keyboard only: Ctrl+O shows the folder chooser above the main window, at its
# full size; Left goes up to the root, Up and Right walk into C:\Trips\Kyoto,
# Enter opens it. The next start opens it again.
set -u
source "$(dirname "$0")/desktop.sh"
journey_begin Photos
pictures Photos a b
pictures Trips/Kyoto kiyomizu ginkaku
start_program
wait_for "C:\\Photos opens first" shown '^ＭＩＶＵ - +C:\\Photos$'

press_until ctrl+o "Ctrl+O shows the folder chooser with the focus" active '^フォルダの選択$'
wait_for "the chooser is above the main window" above '^フォルダの選択$' '^ＭＩＶＵ'
chooser=$(window '^フォルダの選択$')
read -r _ _ width height < <(client_geometry "$chooser")
((width > 200 && height > 150)) || fail "the chooser shows at its template size, not ${width} x ${height}"
inside_screen "$chooser" || fail "the chooser lies on the screen with its frame"

# At C:\Photos; the root lists the root entry, then +Thumbnails, +Trips, Photos, ScrapBook.
press Left Up Right Return
wait_for "Enter in the list opens C:\\Trips\\Kyoto" shown '^ＭＩＶＵ - +C:\\Trips\\Kyoto$'
wait_for "the opened folder is remembered" profile_has 'FOLDER_TO_OPEN=C:\\Trips\\Kyoto'
quit_program
