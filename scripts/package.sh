#!/usr/bin/env bash
# Builds the Debian package ledcard_VERSION_ARCH.deb with CPack, checks it with lintian (no
# error, and none of the hardening tags, allowed) and then tests it: installed with apt-get into
# this machine, its programs run, its manual page found, removed again. The install test needs
# root and skips, saying why, without it.
#
# Usage: scripts/package.sh [--deb-only] [BUILD_DIR]
#   BUILD_DIR   a build folder of the suite (scripts/test.sh passes build/test), configured as
#               the package is built: Release with -DLEDCARD_DEBIAN_BUILDFLAGS=ON. Its programs
#               are used as they are; only what is missing is built.
#               Without it build/package is configured so, with the suite's unity batches, and
#               only the three programs, their manual pages and the changelog are built.
#   --deb-only  build the package and stop (no lintian, no install test).
# The package is left in BUILD_DIR/deb/. Its programs, manual pages and files carry the date of
# the last commit (SOURCE_DATE_EPOCH), never the time of the build.
set -euo pipefail
cd "$(dirname "$0")/.."
deb_only=no
if [ "${1:-}" = --deb-only ]; then deb_only=yes; shift; fi
scripts/deps.sh package
jobs=${JOBS:-$(nproc)}

# The package's configuration: the release flags of the suite's build, Debian's hardening
# flags, and unity batches (a clean build of the three programs in a fraction of the time).
package_options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
                 -DLEDCARD_DEBIAN_BUILDFLAGS=ON
                 -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)

cached() {  # cached BUILD_DIR VARIABLE: the value in the build's CMake cache
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

if [ $# -eq 0 ]; then
  build=build/package
  cmake -S . -B "$build" -G Ninja "${package_options[@]}" -DLEDCARD_TESTS=OFF \
    -DLEDCARD_BENCH=OFF >/dev/null
else
  build=$1
  [ -f "$build/CMakeCache.txt" ] || { echo "$build is not a configured build folder" >&2; exit 2; }
  # A package from a build of other flags would not be the package: say what to change.
  for setting in CMAKE_BUILD_TYPE=Release LEDCARD_DEBIAN_BUILDFLAGS=ON \
                 "CMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" LEDCARD_SANITIZE=OFF; do
    name=${setting%%=*}; want=${setting#*=}
    have=$(cached "$build" "$name")
    if [ "$have" != "$want" ]; then
      echo "$build has $name='$have'; the package is built with $name='$want'" \
           "(configure it with: ${package_options[*]})" >&2
      exit 2
    fi
  done
fi
cmake --build "$build" -j "$jobs" --target ledcard-config ledcard-sim ledcardctl ledcard_man \
  ledcard_changelog ledcard_source_date ledcard_ansible

rm -rf "$build/deb"
epoch=$(cat "$build/source-date-epoch")
(cd "$build" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB -B "$PWD/deb" >/dev/null)
deb=$(ls "$build"/deb/ledcard_*.deb)
echo "package: $deb (dated $(date -u -d "@$epoch" +%F), the last commit)"
dpkg-deb -f "$deb" Package Version Depends Recommends Homepage | sed 's/^/  /'
[ "$deb_only" = yes ] && exit 0

echo "== hardening"
# Lintian sees relro, now and the stack protector in the programs, but can find _FORTIFY_SOURCE
# only where a check was left to run time: every compile of the build must have carried it.
python3 - "$build/compile_commands.json" <<'EOF_PY'
import json, sys
units = json.load(open(sys.argv[1]))
needed = ["-D_FORTIFY_SOURCE=2", "-fstack-protector-strong"]
lacking = [u["file"] for u in units if not all(flag in u["command"].split() for flag in needed)]
if lacking:
    sys.exit("compiled without %s: %s" % (" ".join(needed), ", ".join(lacking[:5])))
print("  every one of the %d compiles had %s" % (len(units), " ".join(needed)))
EOF_PY

echo "== lintian"
# Lintian's tags of the kind "error" fail the package, and so does any hardening tag (shown
# only at the level of information; resources/debian/lintian-overrides gives the one false
# note and why); the rest is printed.
status=0
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" >"$build/lintian.txt" 2>&1 ||
  status=$?
grep -v '^running with root privileges' "$build/lintian.txt" | sed 's/^/  /' || true
if [ "$status" -ne 0 ]; then
  echo "lintian found errors in $deb" >&2
  exit 1
fi
if grep -q 'hardening-' "$build/lintian.txt"; then
  echo "lintian: the programs lack a hardening flag (see the hardening- tags above)" >&2
  exit 1
fi
echo "  no hardening tag"

echo "== install test"
tests/package/install_test.sh "$deb"
