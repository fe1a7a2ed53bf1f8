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
# One query over the whole list: the packages dpkg knows as installed; the rest are missing.
declare -A installed=()
while read -r status name; do
  [ "$status" = "ii" ] && installed["$name"]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[${p%%:*}]:-}" ] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Several builds may install at once on one machine: wait for dpkg's lock instead of failing.
  lock=(-o DPkg::Lock::Timeout=900)
  $sudo apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
