#!/usr/bin/env bash
# install_test.sh BUILD: installs BUILD into a temporary prefix and checks that
# the programs, the manual beside the real executable, a valid desktop entry and
# the icon are in place.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "install: $*" >&2; exit 1; }
[[ -x $prefix/bin/mivu ]] || fail "no bin/mivu"
[[ -x $prefix/bin/mivu-thumbs ]] || fail "no bin/mivu-thumbs"
# The help viewer reads the manual beside the executable as the kernel names it.
program=$(readlink -f "$prefix/bin/mivu")
[[ -f $(dirname "$program")/mivu.man ]] || fail "no manual beside $program"
cmp -s "$(dirname "$program")/mivu.man" "$build/tools/mivu/mivu.man" || fail "the installed manual differs"
desktop=$prefix/share/applications/mivu.desktop
[[ -f $desktop ]] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "invalid desktop entry"; fi
grep -q '^MimeType=.*image/jpeg' "$desktop" || fail "the desktop entry does not offer JPEG pictures"
[[ -f $prefix/share/icons/hicolor/scalable/apps/mivu.svg ]] || fail "no icon"
echo "installed into $prefix: 1 passed, 0 failed"
