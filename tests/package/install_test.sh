#!/usr/bin/env bash
# Installs a ledcard .deb with apt-get into this machine, runs the installed programs' --version,
# finds the manual page with man -w, checks the completion and desktop files, removes the
# package and checks that its files went with it. Needs root; skips, saying why, without it,
# and when ledcard is installed on the machine already (it is left as it is).
# Usage: tests/package/install_test.sh path/to/ledcard_VERSION_ARCH.deb
set -euo pipefail
deb=$(realpath "$1")
version=$(dpkg-deb -f "$deb" Version)

if [ "$(id -u)" -ne 0 ]; then
  echo "install test skipped: installing a package needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' ledcard 2>/dev/null | grep -q "install ok installed"; then
  echo "install test skipped: ledcard is installed on this machine already and is left alone"
  exit 0
fi

apt_get() {
  # Other jobs may hold the package database for a while.
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"
}
failures=0
check() {  # check DESCRIPTION COMMAND...: runs the command, counts a failure
  local what=$1; shift
  if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what"; failures=$((failures + 1)); fi
}
same() { [ "$1" = "$2" ] || { echo "    got \"$1\", expected \"$2\""; return 1; }; }

removed=no
remove() {
  [ "$removed" = yes ] && return
  removed=yes
  apt_get purge ledcard >/dev/null
}
trap remove EXIT

apt_get install --no-install-recommends "$deb" >/dev/null
check "the programs are on the PATH in /usr/bin" same "$(command -v ledcardctl)" /usr/bin/ledcardctl
check "ledcardctl --version" same "$(/usr/bin/ledcardctl --version)" "ledcardctl $version"
check "ledcard-sim --version" same "$(/usr/bin/ledcard-sim --version)" "ledcard-sim $version"
check "ledcard-config --version (no display)" \
  same "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/ledcard-config --version)" "ledcard-config $version"
check "ledcard-config --help (no display)" \
  sh -c 'env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/ledcard-config --help | grep -q "^Usage: ledcard-config"'
check "the licence in the copyright file" grep -q '^License: MIT$' /usr/share/doc/ledcard/copyright
check "man -w ledcardctl" same "$(man -w ledcardctl)" /usr/share/man/man1/ledcardctl.1.gz
check "man -w ledcard-sim" same "$(man -w ledcard-sim)" /usr/share/man/man1/ledcard-sim.1.gz
check "man -w ledcard-config" same "$(man -w ledcard-config)" /usr/share/man/man1/ledcard-config.1.gz
check "bash completion" test -f /usr/share/bash-completion/completions/ledcardctl
check "zsh completion" test -f /usr/share/zsh/vendor-completions/_ledcardctl
check "desktop file" test -f /usr/share/applications/io.github.ledcard.config.desktop
check "AppStream metadata" test -f /usr/share/metainfo/io.github.ledcard.config.metainfo.xml
check "icon" test -f /usr/share/icons/hicolor/scalable/apps/ledcard-config.svg
check "Ansible collection" sh -c 'ls /usr/share/ledcard/ledcard-cards-*.tar.gz >/dev/null'

remove
check "removed: no program left" test ! -e /usr/bin/ledcardctl
check "removed: no manual page left" test ! -e /usr/share/man/man1/ledcardctl.1.gz
check "removed: the package is gone" \
  sh -c '! dpkg-query -W -f="\${Status}" ledcard 2>/dev/null | grep -q "install ok installed"'

if [ "$failures" -ne 0 ]; then
  echo "install test: $failures checks failed"
  exit 1
fi
echo "install test passed"
