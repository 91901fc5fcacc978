#!/usr/bin/env bash
# Enter in the grid opens the details of the current picture as soon as its
# thumbnail exists: right after a folder opens with thumbnails made in this
# run, and right after Ctrl+Z has brought a parked picture back.
set -u
source "$(dirname "$0")/desktop.sh"
journey_begin Photos
pictures Photos 1600x1200 a b c d e f
start_program
wait_for "every thumbnail is made" thumbnails_at_least 6
press Return
wait_for "Enter opens the details of a.jpg" active '^■ C:\\Photos\\a\.jpg のﾌﾟﾛﾊﾟﾃｨ$'
wait_for "the details are above the main window" above 'のﾌﾟﾛﾊﾟﾃｨ$' '^ＭＩＶＵ'
press Escape
wait_for "Esc closes the details" active '^ＭＩＶＵ'

press ctrl+u
wait_for "Ctrl+U parks a.jpg in the scrapbook" present "$drive/ScrapBook/a.jpg"
wait_for "a.jpg left C:\\Photos" absent "$drive/Photos/a.jpg"
press ctrl+z
wait_for "Ctrl+Z brings a.jpg back" present "$drive/Photos/a.jpg"
press Return
wait_for "Enter right after Ctrl+Z opens the details of a.jpg" active '^■ C:\\Photos\\a\.jpg のﾌﾟﾛﾊﾟﾃｨ$'
press Escape
wait_for "Esc closes the details" active '^ＭＩＶＵ'
quit_program
