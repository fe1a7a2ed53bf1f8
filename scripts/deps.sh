#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, when any is missing.
# Each feature lists its packages in scripts/packages/<feature>.list (one or more per line, '#' starts a comment).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
packages=()
for list in "$here"/packages/*.list; do
  while read -r line; do
    line="${line%%#*}"
    for p in $line; do packages+=("$p"); done
  done < "$list"
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Several builds may install at once on one machine: wait for dpkg's lock instead of failing.
  lock=(-o DPkg::Lock::Timeout=900)
  $sudo apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
