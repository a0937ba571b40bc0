#!/usr/bin/env bash
# Makes Debian's source index known to apt, next to the binary one (the same mirrors,
# suites and signing key), so that `apt-get source` fetches a package's source with
# its signature and hashes checked. Does nothing when apt already knows PACKAGE's source.
#   scripts/debian-source-index.sh PACKAGE
set -euo pipefail

package="${1:?package whose source is wanted}"
sources=/etc/apt/sources.list.d/zantro-debian-src.sources
if [ -f "$sources" ] && apt-cache showsrc "$package" >/dev/null 2>&1; then
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" tee "$sources" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
"${sudo_cmd[@]}" apt-get update -qq
