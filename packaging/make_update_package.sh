#!/bin/sh
# Wraps a .deb into the update package that kapupdate downloads, checks
# against its signature and runs: a shell script that unpacks the .deb and
# has the administrator install it with apt (the password through pkexec).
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
# The administrator's step comes as text on the command line of the password
# prompt, never from a file the player (or a program of his) can change
# while the prompt is up. It copies the package into a folder of its own
# that nobody else can write, checks the copy and installs that copy; an
# older release than the installed one is refused. (Single-quoted below:
# no apostrophe may appear inside it.)
root_step='
set -eu
sum=\$1 source=\$2 name=\$3
umask 077
private=\$(mktemp -d "\${TMPDIR:-/tmp}/kapitalia-install.XXXXXX")
trap "rm -rf \\"\$private\\"" EXIT
# At most what a package may be: whatever stands at the given path now
# (a link to an endless device, say) cannot fill the disk of the system.
head -c 209715201 -- "\$source" >"\$private/\$name"
[ "\$(stat -c %s "\$private/\$name")" -le 209715200 ] ||
  { echo "the update package is too large" >&2; exit 1; }
echo "\$sum  \$private/\$name" | sha256sum -c --quiet - ||
  { echo "the update package is damaged" >&2; exit 1; }
new=\$(dpkg-deb --field "\$private/\$name" Version)
old=\$(dpkg-query -W -f="\\\${Version}" kapitalia 2>/dev/null || true)
if [ -n "\$old" ] && dpkg --compare-versions "\$new" lt "\$old"; then
  echo "release \$new is older than the installed \$old" >&2
  exit 1
fi
chmod 644 "\$private/\$name"
apt-get install -y "\$private/\$name"
'
dir=\$(mktemp -d "\${TMPDIR:-/tmp}/kapitalia-update.XXXXXX")
trap 'rm -rf "\$dir"' EXIT
chmod 755 "\$dir"
deb="\$dir/$name"
sed '1,/^__PACKAGE__\$/d' "\$0" | base64 -d >"\$deb"
# A first look, so a damaged download fails before the password is asked.
echo "$sum  \$deb" | sha256sum -c --quiet - || { echo "the update package is damaged" >&2; exit 1; }
chmod 644 "\$deb"
set -- /bin/sh -c "\$root_step" kapitalia-update "$sum" "\$deb" "$name"
if [ -n "\${KAP_UPDATE_PRIVILEGE-}" ]; then
  # Another way to become the administrator (and the tests' way in).
  \$KAP_UPDATE_PRIVILEGE "\$@"
elif [ "\$(id -u)" -eq 0 ]; then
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
