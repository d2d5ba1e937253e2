#!/bin/bash
# Builds the .deb with CPack into a temporary folder, checks that it holds
# what the install rules promise and that lintian finds no errors.
# Usage: deb_package.sh <build folder> <expected files list, relative to /usr>
set -euo pipefail
build=$1 expected=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/kapitalia_*.deb)
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||; s|/$||' >"$work/contents"
missing=0
while read -r file; do
  [ -z "$file" ] && continue
  grep -qx "usr/$file" "$work/contents" || { echo "missing: usr/$file" >&2; missing=1; }
done <"$expected"
[ "$missing" = 0 ] || fail "the package lacks files the install rules promise"
# Nothing but the package's own tree, owned by root.
grep -v '^usr' "$work/contents" && fail "files outside /usr"
dpkg-deb --contents "$deb" | awk '$2 != "root/root" { print; bad=1 } END { exit bad }' ||
  fail "files not owned by root"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6network6 libsqlite3-0 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done

if command -v lintian >/dev/null; then
  lintian --fail-on error --no-tag-display-limit "$deb" | tee "$work/lintian.log" || fail "lintian errors"
else
  fail "lintian is not installed (scripts/install-deps.sh)"
fi
