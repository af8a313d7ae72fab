#!/usr/bin/env bash
# Builds the Debian package ledcard_VERSION_ARCH.deb with CPack, checks it with lintian (no
# errors allowed; the warnings left are listed in the README) and then tests it: installed
# with apt-get into this machine, its programs run, its manual page found, removed again.
# The install test needs root and skips, saying why, without it.
#
# Usage: scripts/package.sh [BUILD_DIR]
#   BUILD_DIR  a configured build folder whose programs are built (scripts/test.sh passes
#              build/test); without it build/package is configured and built.
# The package is left in BUILD_DIR/deb/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
jobs=${JOBS:-$(nproc)}
build=${1:-build/package}

if [ $# -eq 0 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDCARD_TESTS=OFF \
    -DLEDCARD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target ledcard-config ledcard-sim ledcardctl ledcard_man \
  ledcard_changelog ledcard_ansible

rm -rf "$build/deb"
(cd "$build" && cpack -G DEB -B "$PWD/deb" >/dev/null)
deb=$(ls "$build"/deb/ledcard_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends | sed 's/^/  /'

echo "== lintian"
# Lintian's tags of the kind "error" fail the package; the warnings are printed.
lintian --fail-on error --tag-display-limit 0 "$deb" | sed 's/^/  /' || {
  echo "lintian found errors in $deb" >&2
  exit 1
}

echo "== install test"
tests/package/install_test.sh "$deb"
