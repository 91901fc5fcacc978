#!/usr/bin/env bash
# "削除(&D)" in the details puts the picture into the desktop's trash with its
# .trashinfo; Ctrl+Z brings it back where it was, byte for byte, current again.
set -u
source "$(dirname "$0")/desktop.sh"
journey_begin Photos
pictures Photos a b c
cp "$drive/Photos/b.jpg" "$work/b.original"
start_program
wait_for "every thumbnail is made" thumbnails_at_least 3
# Keys wait for the grid; the details, opened once the grid is shown, tell it is.
press Return
wait_for "Enter opens the details of a.jpg" active '^■ C:\\Photos\\a\.jpg のﾌﾟﾛﾊﾟﾃｨ$'
press Escape
wait_for "Esc closes the details" active '^ＭＩＶＵ'
press Right Return
wait_for "Right and Enter open the details of b.jpg" active '^■ C:\\Photos\\b\.jpg のﾌﾟﾛﾊﾟﾃｨ$'
press alt+d
wait_for "削除(&D) takes b.jpg from the folder" absent "$drive/Photos/b.jpg"
wait_for "the details close" active '^ＭＩＶＵ'
trash=$work/data/Trash
wait_for "b.jpg is in the trash" present "$trash/files/b.jpg"
wait_for "the trash knows where b.jpg came from" present "$trash/info/b.jpg.trashinfo"
names_origin() { grep -q "^Path=$drive/Photos/b.jpg$" "$trash/info/b.jpg.trashinfo"; }
wait_for "the .trashinfo names b.jpg's folder" names_origin

press ctrl+z
wait_for "Ctrl+Z brings b.jpg back" present "$drive/Photos/b.jpg"
back_whole() { cmp -s "$work/b.original" "$drive/Photos/b.jpg"; }
wait_for "b.jpg is back byte for byte" back_whole
wait_for "the trash gives it up" absent "$trash/files/b.jpg"
wait_for "its .trashinfo is gone" absent "$trash/info/b.jpg.trashinfo"
press Return
wait_for "b.jpg is current again: Enter opens its details" active '^■ C:\\Photos\\b\.jpg のﾌﾟﾛﾊﾟﾃｨ$'
press Escape
wait_for "Esc closes the details" active '^ＭＩＶＵ'
quit_program
