#!/bin/sh
# The desktop entries and the metainfo pass Debian's own checks.
# Usage: validate_desktop.sh <packaging source folder>
set -eu
src=$1
for entry in "$src"/*.desktop; do
  desktop-file-validate "$entry"
  echo "valid: $(basename "$entry")"
done
# No network in tests: the screenshot addresses are not fetched.
appstreamcli validate --no-net "$src"/*.metainfo.xml
