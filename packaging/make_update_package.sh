#!/bin/sh
# Wraps a .deb into the update package that kapupdate downloads, checks
# against its signature and runs: a shell script that unpacks the .deb and
# installs it with apt, asking for the administrator's password with pkexec.
# Usage: make_update_package.sh <kapitalia_*.deb> <output script>
set -eu
deb=$1 out=$2
sum=$(sha256sum "$deb" | cut -d' ' -f1)
name=$(basename "$deb")
case "$name" in *[!A-Za-z0-9._+~-]*) echo "unexpected package name: $name" >&2; exit 1 ;; esac
{
  cat <<EOF
#!/bin/sh
# Kapitalia update: installs the package below ($name) with apt.
set -eu
dir=\$(mktemp -d "\${TMPDIR:-/tmp}/kapitalia-update.XXXXXX")
trap 'rm -rf "\$dir"' EXIT
# apt reads the package as its own unprivileged user.
chmod 755 "\$dir"
deb="\$dir/$name"
sed '1,/^__PACKAGE__\$/d' "\$0" | base64 -d >"\$deb"
echo "$sum  \$deb" | sha256sum -c --quiet - || { echo "the update package is damaged" >&2; exit 1; }
chmod 644 "\$deb"
# Any other release is installed, an older one too.
set -- apt-get install -y --allow-downgrades "\$deb"
if [ "\$(id -u)" -eq 0 ]; then
  "\$@"
elif command -v pkexec >/dev/null 2>&1; then
  pkexec "\$@"
elif command -v x-terminal-emulator >/dev/null 2>&1; then
  x-terminal-emulator -e sudo "\$@"
else
  sudo "\$@"
fi
exit 0
__PACKAGE__
EOF
  base64 "$deb"
} >"$out.part"
chmod 755 "$out.part"
mv "$out.part" "$out"
