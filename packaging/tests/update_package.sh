#!/bin/bash
# The update package installs the very .deb it wraps, from a copy the
# administrator's step made in a folder of its own, into a throwaway root
# (apt-get stands in as dpkg --root there). Cases: a clean install, a package
# swapped while the password prompt is up, an older release, a damaged
# download.
# Usage: update_package.sh <make_update_package.sh>
set -euo pipefail
make=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A real .deb of realistic size (incompressible, several MiB).
deb_of() {  # version output
  local tree=$work/tree-$1
  mkdir -p "$tree/DEBIAN" "$tree/usr/share/kapitalia"
  printf 'Package: kapitalia\nVersion: %s\nArchitecture: all\nMaintainer: Kapitalia <m@example.org>\nDescription: test release\n' \
    "$1" >"$tree/DEBIAN/control"
  head -c 4000000 /dev/urandom >"$tree/usr/share/kapitalia/data.bin"
  echo "$1" >"$tree/usr/share/kapitalia/release"
  dpkg-deb -Zgzip --build "$tree" "$2" >/dev/null
}
deb_of 2.1 "$work/kapitalia_2.1_all.deb"
deb_of 2.0 "$work/kapitalia_2.0_all.deb"
deb_of 9.9 "$work/impostor.deb"
"$make" "$work/kapitalia_2.1_all.deb" "$work/update-2.1.sh"
"$make" "$work/kapitalia_2.0_all.deb" "$work/update-2.0.sh"
[ -x "$work/update-2.1.sh" ] || fail "package not executable"

# Stand-ins: apt-get installs into the throwaway root and notes where its
# file lay; dpkg-query looks there; the privilege step is a plain exec, or
# one that swaps the player's file first.
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "\$@" >"$work/apt-args"
for a; do last=\$a; done
stat -c '%a %u' "\$(dirname "\$last")" >"$work/apt-folder"
exec dpkg --root="$work/root" --force-not-root --force-bad-path --log=/dev/null -i "\$last"
STUB
printf '#!/bin/sh\nexec /usr/bin/dpkg-query --root="%s" "$@"\n' "$work/root" >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho asked >"%s/prompt"\nexec "$@"\n' "$work" >"$work/bin/plain-privilege"
cat >"$work/bin/swapping-privilege" <<STUB
#!/bin/sh
echo asked >"$work/prompt"
# "\$6" is the player's copy of the .deb.
cp "$work/impostor.deb" "\$6"
exec "\$@"
STUB
chmod +x "$work/bin/"*

fresh_root() {
  rm -rf "$work/root" "$work/tmp" "$work/prompt" "$work/apt-args"
  mkdir -p "$work/root/var/lib/dpkg/info" "$work/root/var/lib/dpkg/updates" "$work/tmp"
  touch "$work/root/var/lib/dpkg/status"
}
installed() { PATH="$work/bin:$PATH" dpkg-query -W -f='${Version}' kapitalia 2>/dev/null || true; }
run() {  # package privilege
  PATH="$work/bin:$PATH" TMPDIR="$work/tmp" KAP_UPDATE_PRIVILEGE="$work/bin/$2" "$1" \
    >"$work/out" 2>&1
}

# case: clean install
fresh_root
run "$work/update-2.1.sh" plain-privilege || fail "install: $(cat "$work/out")"
[ "$(installed)" = 2.1 ] || fail "install: version $(installed)"
cmp "$work/tree-2.1/usr/share/kapitalia/data.bin" "$work/root/usr/share/kapitalia/data.bin" ||
  fail "install: other bytes installed"
[ -e "$work/prompt" ] || fail "install: no privilege step"
grep -q -- "install -y $work/tmp/kapitalia-install\..*/kapitalia_2.1_all.deb" "$work/apt-args" ||
  fail "install: apt arguments: $(cat "$work/apt-args")"
grep -q -- --allow-downgrades "$work/apt-args" && fail "install: downgrades allowed"
# The copy apt got sat in a folder only its owner (the administrator) can reach.
[ "$(cut -d' ' -f1 "$work/apt-folder")" = 700 ] || fail "install: folder $(cat "$work/apt-folder")"
[ -z "$(ls -A "$work/tmp")" ] || fail "install: left behind: $(ls -A "$work/tmp")"

# case: the player's file swapped while the prompt is up
fresh_root
if run "$work/update-2.1.sh" swapping-privilege; then fail "swap: the impostor ran"; fi
grep -q damaged "$work/out" || fail "swap: $(cat "$work/out")"
[ -z "$(installed)" ] || fail "swap: installed $(installed)"
[ ! -e "$work/apt-args" ] || fail "swap: apt was called"

# case: the player's file turned into a link to an endless device
cat >"$work/bin/endless-privilege" <<STUB
#!/bin/sh
rm -f "\$6" && ln -s /dev/zero "\$6"
exec "\$@"
STUB
chmod +x "$work/bin/endless-privilege"
fresh_root
if run "$work/update-2.1.sh" endless-privilege; then fail "endless: it ran"; fi
grep -q "too large" "$work/out" || fail "endless: $(cat "$work/out")"
[ -z "$(installed)" ] || fail "endless: installed $(installed)"
[ -z "$(ls -A "$work/tmp")" ] || fail "endless: left behind: $(ls -A "$work/tmp")"

# case: an older release than the installed one
fresh_root
run "$work/update-2.1.sh" plain-privilege || fail "older: first install: $(cat "$work/out")"
if run "$work/update-2.0.sh" plain-privilege; then fail "older: downgraded"; fi
grep -q "older than the installed 2.1" "$work/out" || fail "older: $(cat "$work/out")"
[ "$(installed)" = 2.1 ] || fail "older: version $(installed)"

# case: one changed byte in the middle of the payload
fresh_root
cp "$work/update-2.1.sh" "$work/damaged.sh"
size=$(stat -c %s "$work/damaged.sh")
python3 - "$work/damaged.sh" "$((size / 2))" <<'PY'
import sys
path, at = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, 'rb').read())
data[at] = ord('A') if data[at] != ord('A') else ord('B')
open(path, 'wb').write(data)
PY
if run "$work/damaged.sh" plain-privilege; then fail "damaged: it ran"; fi
grep -q damaged "$work/out" || fail "damaged: $(cat "$work/out")"
[ ! -e "$work/prompt" ] || fail "damaged: the password was asked for"
[ -z "$(installed)" ] || fail "damaged: installed $(installed)"
[ -z "$(ls -A "$work/tmp")" ] || fail "damaged: left behind: $(ls -A "$work/tmp")"
echo ok
