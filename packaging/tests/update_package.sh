#!/bin/bash
# The update package unpacks the very .deb it wraps and hands it to apt;
# a damaged one installs nothing.
# Usage: update_package.sh <make_update_package.sh>
set -euo pipefail
make=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

head -c 70000 /dev/urandom >"$work/kapitalia_2.1_amd64.deb"
"$make" "$work/kapitalia_2.1_amd64.deb" "$work/update.sh"
[ -x "$work/update.sh" ] || fail "package not executable"

# Stand-ins for apt-get and for the password prompts: they keep what they got.
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "\$@" >"$work/apt-args"
for a; do last=\$a; done
cp "\$last" "$work/installed.deb"
STUB
for prompt in pkexec sudo; do
  printf '#!/bin/sh\necho %s >"%s/prompt"\nexec "$@"\n' "$prompt" "$work" >"$work/bin/$prompt"
done
chmod +x "$work/bin/"*

mkdir "$work/tmp"
export TMPDIR=$work/tmp
PATH="$work/bin:$PATH" "$work/update.sh" || fail "the package failed"
cmp "$work/kapitalia_2.1_amd64.deb" "$work/installed.deb" || fail "apt got another file"
grep -q -- "install -y --allow-downgrades $work/tmp/kapitalia-update\..*/kapitalia_2.1_amd64.deb" \
  "$work/apt-args" || fail "apt arguments: $(cat "$work/apt-args")"
if [ "$(id -u)" -ne 0 ]; then
  [ "$(cat "$work/prompt")" = pkexec ] || fail "no password prompt through pkexec"
fi

rm -f "$work/installed.deb"
# One changed byte in the middle of the payload.
size=$(stat -c %s "$work/update.sh")
python3 - "$work/update.sh" "$((size - 5000))" <<'PY'
import sys
path, at = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, 'rb').read())
data[at] = ord('A') if data[at] != ord('A') else ord('B')
open(path, 'wb').write(data)
PY
if PATH="$work/bin:$PATH" "$work/update.sh" 2>"$work/err"; then fail "a damaged package ran"; fi
grep -q damaged "$work/err" || fail "no word of the damage: $(cat "$work/err")"
[ ! -e "$work/installed.deb" ] || fail "a damaged package reached apt"
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary folder left behind: $(ls -A "$work/tmp")"
echo ok
