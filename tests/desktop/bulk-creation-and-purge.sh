#!/usr/bin/env bash
# The maintenance dialogs by keys: ｵﾌﾟｼｮﾝ(&O) ｻﾑﾈｲﾙ一括作成(&C) and Enter twice
# scan a tree and make every missing thumbnail (a folder RECYCLED skipped), the
# dialog closing itself at the end; after pictures are deleted behind the
# program's back, 不要ｻﾑﾈｲﾙ削除(&D) and Enter twice delete exactly their thumbnails.
set -u
source "$(dirname "$0")/desktop.sh"
journey_begin Photos
sed -i 's/^\[JPEG_DATA\]\r$/&\nFOLDER_OF_ROOT=C:\\Trips\r/' "$work/config/mivu.ini"
pictures Photos a
pictures Trips/Kyoto kiyomizu ginkaku
pictures Trips/Kyoto/Arashiyama bamboo
pictures Trips/Nara deer todaiji
pictures Trips/RECYCLED old
store_names() { (cd "$drive/Thumbnails" && find . -name '*.bmp' | sed 's|.*/||; s/-...\.bmp$//' | sort | tr '\n' ' '); }
start_program
wait_for "C:\\Photos opens first and its thumbnail is made" thumbnails_at_least 1

bulk='^サムネイル一括作成$'
press alt+o c
wait_for "the bulk creation opens with the focus" active "$bulk"
wait_for "it is above the main window" above "$bulk" '^ＭＩＶＵ'
# The first Enter scans, the second makes the thumbnails.
press Return Return
wait_for "the run ends by itself" gone "$bulk"
wait_for "the main window is back with the focus" active '^ＭＩＶＵ'
[[ $(store_names) == "a bamboo deer ginkaku kiyomizu todaiji " ]] ||
  fail "a thumbnail for each picture under C:\\Trips but RECYCLED's (store: $(store_names))"

rm "$drive/Trips/Nara/deer.jpg" "$drive/Trips/Kyoto/Arashiyama/bamboo.jpg"
purge='^不要サムネイル削除$'
press alt+o d
wait_for "the purge opens with the focus" active "$purge"
# The first Enter counts the unneeded thumbnails, the second deletes them.
press Return Return
wait_for "the purge closes after its message" gone "$purge"
[[ $(store_names) == "a ginkaku kiyomizu todaiji " ]] ||
  fail "the purge deletes exactly the thumbnails of the deleted pictures (store: $(store_names))"
quit_program
