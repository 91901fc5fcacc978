#!/usr/bin/env bash
# Sorting by keys: the first Ctrl+Y after a start asks for the destination and
# Enter accepts the one preselected; the next Ctrl+Y moves the picture there.
# Ctrl+U parks a picture in the scrapbook, Ctrl+S shows the scrapbook, and Ctrl+U
# there sends the picture back to its folder.
set -u
source "$(dirname "$0")/desktop.sh"
journey_begin Photos
mkdir -p "$drive/Sorted"
sed -i 's/^\[JPEG_DATA\]\r$/&\nMOVE_TO=C:\\Sorted\r/' "$work/config/mivu.ini"
pictures Photos a b c
start_program
wait_for "C:\\Photos opens first" shown '^ＭＩＶＵ - +C:\\Photos$'

press ctrl+y
# The browser's caption; the question it was opened with is a line inside it.
browser='^フォルダーの参照$'
wait_for "the first Ctrl+Y asks for the destination, with the focus" active "$browser"
wait_for "the folder browser is above the main window" above "$browser" '^ＭＩＶＵ'
inside_screen "$(window "$browser")" || fail "the folder browser lies on the screen with its frame"
press Return
wait_for "Enter accepts C:\\Sorted and closes the browser" gone "$browser"
wait_for "the main window has the focus again" active '^ＭＩＶＵ'
wait_for "choosing the destination moves no picture" present "$drive/Photos/a.jpg"
press ctrl+y
wait_for "the next Ctrl+Y moves a.jpg to C:\\Sorted" present "$drive/Sorted/a.jpg"
wait_for "a.jpg left C:\\Photos" absent "$drive/Photos/a.jpg"

press ctrl+u
wait_for "Ctrl+U parks b.jpg in the scrapbook" present "$drive/ScrapBook/b.jpg"
wait_for "b.jpg left C:\\Photos" absent "$drive/Photos/b.jpg"
wait_for "b.jpg's back reference is written" present "$drive/ScrapBook/b.src"
press ctrl+s
wait_for "Ctrl+S shows the scrapbook" shown '^ＭＩＶＵ - +スクラップブック'
press ctrl+u
wait_for "Ctrl+U in the scrapbook sends b.jpg back" present "$drive/Photos/b.jpg"
wait_for "b.jpg left the scrapbook" absent "$drive/ScrapBook/b.jpg"
wait_for "its back reference is gone" absent "$drive/ScrapBook/b.src"
quit_program
