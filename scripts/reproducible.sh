#!/usr/bin/env bash
# Two builds of one commit give the same bytes: builds the package again from a fresh clone of
# the last commit, in a folder of another name and at another time, and compares its programs,
# manual pages and .deb with those of BUILD_DIR, a package build of the same commit
# (scripts/package.sh leaves one). A difference fails, and what differs is shown.
#
# Usage: scripts/reproducible.sh BUILD_DIR     (scripts/test.sh runs it after the package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/reproducible.sh BUILD_DIR}
deb=$(ls "$build"/deb/ledcard_*.deb 2>/dev/null) ||
  { echo "no package in $build/deb: run scripts/package.sh first" >&2; exit 2; }

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "skipped: the working tree has changes that are not committed, so $build is not a build" \
       "of $commit alone"
  exit 0
fi

# The second tree: a clone of the commit under another name, so that neither the path of the
# sources nor the time of the build can hide in the result.
second=build/reproducible/ledcard-second-${commit:0:12}
rm -rf build/reproducible
mkdir -p build/reproducible
git clone -q --shared --no-checkout . "$second"
git -C "$second" checkout -q --detach "$commit"
"$second/scripts/package.sh" --deb-only >build/reproducible/build.log 2>&1 ||
  { cat build/reproducible/build.log; echo "the second build failed" >&2; exit 1; }
other=$second/build/package

failures=0
same() {  # same WHAT FILE OTHER-FILE
  if cmp -s "$2" "$3"; then
    echo "  same: $1"
  else
    echo "  DIFFERENT: $1 ($2, $3)"
    failures=$((failures + 1))
  fi
}
for program in ledcard-config ledcard-sim ledcardctl; do
  same "$program" "$build/bin/$program" "$other/bin/$program"
done
for page in ledcard-config.1.gz ledcard-sim.1.gz ledcardctl.1.gz; do
  same "manual page $page" "$build/man/$page" "$other/man/$page"
done
same "package $(basename "$deb")" "$deb" "$(ls "$other"/deb/ledcard_*.deb)"

if [ "$failures" -ne 0 ]; then
  # Where two packages differ: their members, their control files, their files and times.
  echo "what differs between the packages:"
  for side in one two; do
    mkdir -p "build/reproducible/$side"
  done
  dpkg-deb -R "$deb" build/reproducible/one
  dpkg-deb -R "$(ls "$other"/deb/ledcard_*.deb)" build/reproducible/two
  diff <(ar tv "$deb") <(ar tv "$(ls "$other"/deb/ledcard_*.deb)") | sed 's/^/    /' || true
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$(ls "$other"/deb/ledcard_*.deb)") | sed 's/^/    /' || true
  diff -r build/reproducible/one build/reproducible/two | sed 's/^/    /' || true
  echo "two builds of $commit differ in $failures of their files"
  exit 1
fi
echo "two builds of $commit give the same programs, manual pages and package"
