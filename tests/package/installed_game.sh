#!/usr/bin/env bash
# The packages as a player's machine gets them. Builds the game of the release preset once, makes
# the .deb and the .tar.gz, and:
#  - lintian on the .deb, appstreamcli on the metainfo and desktop-file-validate on the desktop
#    entry: any error or warning fails the test (lintian's pedantic infos are shown, not failed);
#  - no path of the source or build tree is written in the installed binaries;
#  - in a mount namespace where the .deb's files lie over /usr (as if installed, beside the
#    system's font packages) and the clone (source and build trees) is hidden under an empty
#    tmpfs, the installed game plays the first level in a window under Xvfb and draws the consent
#    screen, traced with strace: nothing it opens, or tries to open, lies in the clone;
#  - the text areas of that consent screen match the same screen drawn from the build tree;
#  - the unpacked .tar.gz, in the same namespace, plays the first level on the faces it carries.
#
# usage: tests/package/installed_game.sh      (as root: it makes a mount namespace; 77 = skipped)
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$repo"
skip=77
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "installed_game: skipped: needs root for a mount namespace"
  exit $skip
fi
for tool in lintian appstreamcli desktop-file-validate strace xvfb-run dpkg-deb python3; do
  command -v "$tool" >/dev/null || { echo "installed_game: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
start=$(date +%s)
work="$(mktemp -d /tmp/getaway-package.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "installed_game: FAILED: $*"; exit 1; }

# The release build the packages are made from: the game alone, once.
cmake --preset release >/dev/null
cmake --build --preset release --target getaway_installed
cpack --config build/release/CPackConfig.cmake -B "$work/packages" >/dev/null
deb="$(ls "$work"/packages/*.deb)"
tgz="$(ls "$work"/packages/*.tar.gz)"
echo "installed_game: $(basename "$deb") $(du -k "$deb" | cut -f1) KiB, $(basename "$tgz") $(du -k "$tgz" | cut -f1) KiB"

# Debian's own checks.
lintian --fail-on error,warning --info --pedantic --tag-display-limit 0 "$deb" 2>&1 |
  grep -v "running with root privileges" | tee "$work/lintian.txt" || true
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"
root="$work/root"
dpkg-deb -x "$deb" "$root"
metainfo="$root/usr/share/metainfo/com.getaway.game.metainfo.xml"
desktop="$root/usr/share/applications/com.getaway.game.desktop"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt"; fail "appstreamcli"; }
if grep -qE '^(E|W|I|P):' "$work/appstream.txt"; then cat "$work/appstream.txt"; fail "appstreamcli reports issues"; fi
desktop-file-validate "$desktop" >"$work/desktop.txt" 2>&1 || { cat "$work/desktop.txt"; fail "desktop-file-validate"; }
[ ! -s "$work/desktop.txt" ] || { cat "$work/desktop.txt"; fail "desktop-file-validate reports issues"; }
echo "installed_game: lintian, appstreamcli --pedantic and desktop-file-validate: no error, no warning"

# No path of the clone is compiled into what is installed.
for bin in "$root/usr/games/getaway" "$root/usr/lib/games/getaway/getaway_bullet.so"; do
  if strings -a "$bin" | grep -F "$repo"; then fail "$(basename "$bin") names a path of the clone"; fi
done

# The consent screen from the build tree: with its faces, and with none (the difference between
# the two is where the screen's text is).
size=360x640
shoot_build() {
  local out="$1" fonts="$2" data
  data="$(mktemp -d "$work/data.XXXXXX")"
  env GETAWAY_FONTS_DIR="$fonts" SDL_AUDIODRIVER=dummy LANGUAGE=en xvfb-run -a -s '-screen 0 1080x1920x24' \
    build/release/getaway --verbose --window --seed 3 --size $size --data-dir "$data" \
    --script tests/package/consent.gscript --screenshot-dir "$out" >"$out.log" 2>&1 || { cat "$out.log"; fail "build tree: consent screen"; }
}
mkdir -p "$work/build-text" "$work/build-notext"
shoot_build "$work/build-text" ""
shoot_build "$work/build-notext" /nonexistent
cp tests/package/consent.gscript tests/package/text_areas.py "$work/"
tar -xzf "$tgz" -C "$work"
archive="$(ls -d "$work"/getaway-*-Linux)"

# The installed game, with the clone out of reach.
cat >"$work/inside.sh" <<EOF
set -euo pipefail
# The package's files over /usr, as dpkg would put them; the system's libraries and faces beneath.
mount -t overlay overlay -o lowerdir="$root/usr":/usr /usr
# The source and build trees: an empty folder from here on.
mount -t tmpfs -o size=1m,mode=0755 none "$repo"
[ -z "\$(ls -A "$repo")" ] || { echo "the clone is still visible"; exit 1; }
cd "$work"
export SDL_AUDIODRIVER=dummy LANGUAGE=en
run() {  # run NAME ARGS...: the game under Xvfb, every open traced
  local name="\$1"; shift
  mkdir -p "$work/\$name"
  xvfb-run -a -s '-screen 0 1080x1920x24' strace -f -qq -e trace=open,openat,openat2,execve,stat,statx,newfstatat,access \
    -o "$work/\$name.strace" "\$@" --data-dir "$work/\$name/data" >"$work/\$name.log" 2>&1 || { cat "$work/\$name.log"; exit 1; }
}
run consent /usr/games/getaway --verbose --window --seed 3 --size $size --script "$work/consent.gscript" --screenshot-dir "$work/consent"
run level /usr/games/getaway --verbose --window --seed 3 --script /usr/share/games/getaway/scripts/first_level_win.gscript
run archive "$archive/games/getaway" --verbose --window --seed 3 --script "$archive/share/games/getaway/scripts/first_level_win.gscript"
EOF
unshare -m --propagation private bash "$work/inside.sh" || fail "the installed game in its namespace"

for run in level archive; do
  grep -q "script passed in scene 'GameWin'" "$work/$run.log" || { cat "$work/$run.log"; fail "$run: the first level was not won"; }
done
for run in consent level archive; do
  if grep -F "\"$repo" "$work/$run.strace" | head -5 | grep .; then fail "$run: the game reached into the clone"; fi
  grep -q "cannot be opened\|text is not drawn" "$work/$run.log" && { cat "$work/$run.log"; fail "$run: a face is missing"; }
  # What it drew its text with: the faces of its own data (links to the system's, or the archive's copies).
  grep -E 'open.*fonts/(DejaVuSans|NotoSans)[^"]*\.tt[fc]", O_RDONLY' "$work/$run.strace" | grep -vq ENOENT ||
    fail "$run: no face was opened"
done
echo "installed_game: the installed game and the unpacked archive won the first level, nothing opened in $repo"
python3 "$work/text_areas.py" "$work/build-text/consent.png" "$work/build-notext/consent.png" "$work/consent/consent.png" 0.02 ||
  fail "the installed game's consent screen does not show the build tree's text"
echo "installed_game: passed in $(( $(date +%s) - start )) s"
