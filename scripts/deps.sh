#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs when they are missing, or prints the exact
# install line when it cannot (not root and no sudo).
# Usage: scripts/deps.sh [build|test|run|package|bench|screenshots|windows]
set -euo pipefail
what=${1:-build}
# qt6-translations-l10n: Qt's own words (dialogs, standard buttons) in Chinese, for the window
# here and copied into the Windows zip.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev libfontconfig-dev
          fonts-wqy-microhei fonts-liberation scdoc qt6-translations-l10n)
case "$what" in
  test) packages+=(clang clang-format libclang-rt-14-dev libgtest-dev libbenchmark-dev iproute2 man-db zsh
                   bash-completion desktop-file-utils appstream lintian dpkg-dev fakeroot file xvfb
                   libxcb1-dev ansible-core) ;;
  package) packages+=(lintian dpkg-dev fakeroot file man-db ansible-core) ;;
  run)  ;;
  bench) packages+=(libbenchmark-dev iproute2 python3 xvfb xauth libxcb1-dev dbus) ;;
  screenshots) packages+=(xvfb xauth x11-apps imagemagick xdotool) ;;
  windows) packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 dpkg-dev python3 googletest zip unzip
                      librsvg2-bin icoutils wixl locales osslsigncode openssl
                      iproute2 xvfb xauth x11-utils xdotool imagemagick) ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  sudo apt-get update && sudo $line" >&2
  exit 1
fi
