#!/bin/sh
# The collection's tarball made again so that two builds of one commit give the same bytes:
# ansible-galaxy stamps each entry with the time of the build. The entries keep their names,
# their order becomes the names' order, and every entry takes the sources' date and root's
# ownership; gzip leaves the time out of its header.
# Usage: repack.sh BUILT.tar.gz OUT.tar.gz EPOCH_FILE
set -eu
built=$1 out=$2 epoch=$(cat "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
tar -xzf "$built" -C "$work/files"
(cd "$work/files" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort >"$work/list")
tar --no-recursion --owner=0 --group=0 --numeric-owner --mtime="@$epoch" --format=gnu \
    -C "$work/files" -T "$work/list" -cf - | gzip -9 -n >"$out"
