#!/bin/sh
# Builds the Debian package from a copy of the tracked files in build/deb/, so
# the repository stays clean, and prints where the .deb is. The source package
# (.dsc) is made beside it, for rebuilding in a clean chroot and for lintian.
# Needs dpkg-dev and debhelper besides the build's own prerequisites.
set -eu
cd "$(dirname "$0")/.."
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
upstream=${upstream#*:}
out=build/deb
tree=tessarv-$upstream

rm -rf "$out"
mkdir -p "$out/$tree"
# Tracked files as they stand in the work tree, edits included; a tracked
# file deleted from it stays out.
# shellcheck disable=SC2016 # the inner shell expands $f
git ls-files -z | xargs -0 -r sh -c \
  'for f do if [ -e "$f" ] || [ -L "$f" ]; then printf "%s\0" "$f"; fi; done' present >"$out/files"
tar --null -T "$out/files" -cf "$out/tree.tar"
tar -xf "$out/tree.tar" -C "$out/$tree"
rm "$out/files" "$out/tree.tar"

cd "$out"
# The upstream tarball is the tree without debian/, dated by the changelog so
# that the same tree gives the same tarball.
stamp=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Timestamp)
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
  --exclude="$tree/debian" -cJf "tessarv_$upstream.orig.tar.xz" "$tree"
(cd "$tree" && dpkg-source --build .)

jobs=$(nproc 2>/dev/null || echo 2)
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b)

deb=$(pwd)/$(ls tessarv_"${version#*:}"_*.deb)
echo "$deb"
