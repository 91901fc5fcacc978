#!/usr/bin/env bash
# In the details dialog "名前(&N)" shows the picture's rename dialog above it,
# with the focus; the typed name, given with its ".jpg", is the file's new name.
set -u
source "$(dirname "$0")/desktop.sh"
journey_begin Photos
pictures Photos a b
start_program
wait_for "every thumbnail is made" thumbnails_at_least 2
press Return
wait_for "Enter opens the details of a.jpg" active '^■ C:\\Photos\\a\.jpg のﾌﾟﾛﾊﾟﾃｨ$'
press alt+n
wait_for "名前(&N) shows the rename dialog with the focus" active '^ファイル名変更$'
wait_for "the rename dialog is above the details" above '^ファイル名変更$' 'のﾌﾟﾛﾊﾟﾃｨ$'
type_text kiyomizu.JPG
press Return
wait_for "Enter renames a.jpg to kiyomizu.jpg" present "$drive/Photos/kiyomizu.jpg"
wait_for "a.jpg is gone" absent "$drive/Photos/a.jpg"
wait_for "the details show the new name" active '^■ C:\\Photos\\kiyomizu\.jpg のﾌﾟﾛﾊﾟﾃｨ$'
press Escape
wait_for "Esc closes the details" active '^ＭＩＶＵ'
wait_for "the new name stays after Esc" present "$drive/Photos/kiyomizu.jpg"
quit_program
