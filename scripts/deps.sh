#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# With "run" as argument, only those the program itself needs.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev libqcustomplot-dev libsimdjson-dev
  # the console draws Chinese, Japanese, Korean and emoji with these
  fonts-dejavu-core fonts-wqy-microhei fonts-noto-color-emoji
)
if [ "${1:-}" != run ]; then
  packages+=(
    libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xvfb xdotool x11-utils imagemagick openbox
    dbus at-spi2-core
    python3
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
