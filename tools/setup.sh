#!/usr/bin/env bash
# Installs, with apt-get and only when missing, every Debian package the build,
# the tests, the benchmarks and the program need.
#   tools/setup.sh           install what is missing
#   tools/setup.sh --check   only print what would be installed
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libjpeg62-turbo-dev libjpeg-turbo-progs
  qt6-base-dev libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libvips-tools bc lomiri-wallpapers-20.04
  fonts-ipafont-gothic
  fonts-wqy-microhei  # Chinese and Hangul file names, which the Japanese font lacks
  xvfb xauth x11-utils openbox desktop-file-utils
  xdotool python3  # the journeys read the screen through libX11 from Python
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ "${1:-}" == "--check" ]]; then
  if ((${#missing[@]})); then echo "would install: ${missing[*]}"; else echo "nothing to install"; fi
  exit 0
fi

if ((${#missing[@]})); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
