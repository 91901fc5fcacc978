#!/usr/bin/env sh
# make-manual.sh SOURCE OUTPUT: the manual as the help viewer reads it, code page
# 932 with CR LF line ends, from its UTF-8 source; a character without a code page
# 932 form stops the build.
set -eu
sed 's/$/\r/' "$1" | iconv -f UTF-8 -t CP932 >"$2.tmp"
mv "$2.tmp" "$2"
