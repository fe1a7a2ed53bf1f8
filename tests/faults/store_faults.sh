#!/usr/bin/env bash
# The game's progress on real filesystems that fail the way players' machines do: a disk that
# fills up, a folder on a read-only mount, a database another process holds locked, and a game
# killed at random moments right after a win. In every case the saved progress must survive and
# no healthy file may be moved aside; a kill after the win screen keeps the win's record too.
#
# usage: store_faults.sh GAME_BINARY WIN_SCRIPT
# Needs root (it mounts small tmpfs filesystems) and the sqlite3 tool; exits 77 (skipped) without.
set -uo pipefail
game="$1"
win_script="$2"
skip=77

if [ "$(id -u)" -ne 0 ] || ! command -v sqlite3 >/dev/null; then
  echo "skipped: needs root and the sqlite3 tool"
  exit $skip
fi
work="$(mktemp -d /tmp/getaway-faults.XXXXXX)"
mounts=()
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
probe="$work/probe"
mkdir -p "$probe"
if ! mount -t tmpfs -o size=64k tmpfs "$probe" 2>/dev/null; then
  echo "skipped: this machine does not let us mount a tmpfs"
  exit $skip
fi
umount "$probe"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# A tmpfs of the given size at the given folder.
mount_tmpfs() {
  mkdir -p "$2"
  mount -t tmpfs -o "size=$1" tmpfs "$2" || return 1
  mounts+=("$2")
}

stored_level() { sqlite3 -readonly "$1/settings.db" "SELECT int_value FROM settings WHERE key='Level'" 2>/dev/null; }
# The kept records of wins waiting for the leaderboard: the index, and the first record's level.
stored_records() { sqlite3 -readonly "$1/settings.db" "SELECT text_value FROM settings WHERE key='WIN_RECORDS'" 2>/dev/null; }
stored_record_level() {
  sqlite3 -readonly "$1/settings.db" "SELECT json_extract(text_value, '\$.level') FROM settings WHERE key='WIN_RECORD_0'" 2>/dev/null
}

no_damaged_copies() {
  if ls "$1" 2>/dev/null | grep -q '\.damaged-'; then fail "$2: a healthy settings file was moved aside"; fi
}

# Runs the game headless on data folder $1 with script $2; output to $3.
run_script() { "$game" --headless --seed 7 --data-dir "$1" --script "$2" >"$3" 2>&1; }

# The menu of a player who has won level 1 (and so answered the consent question) shows level 2.
menu_shows_level_two="$work/menu2.gscript"
cat >"$menu_shows_level_two" <<'EOF'
wait until scene Menu timeout 10 s
wait 0.5 s
expect text LevelText "LEVEL : 2"
EOF

# ---- a full disk, at two sizes ------------------------------------------------------------
# A player's progress, made on a roomy disk, then carried onto small ones that fill up.
seed_data="$work/seed"
run_script "$seed_data" "$win_script" "$work/seed-win.txt" || fail "the first win failed: $(tail -3 "$work/seed-win.txt")"
for size in 64k 256k; do
  fs="$work/full-$size"
  mount_tmpfs "$size" "$fs" || { fail "cannot mount a $size tmpfs"; continue; }
  data="$fs/data"
  mkdir -p "$data"
  cp "$seed_data/settings.db" "$data/"
  dd if=/dev/zero of="$fs/filler" bs=1k 2>/dev/null
  run_script "$data" "$menu_shows_level_two" "$work/full-$size-menu.txt" ||
    fail "$size disk, full: the menu did not show the saved level: $(tail -3 "$work/full-$size-menu.txt")"
  no_damaged_copies "$data" "$size disk, full"
  n=$(grep -c "the disk is full" "$work/full-$size-menu.txt")
  [ "$n" -le 1 ] || fail "$size disk, full: the full disk was reported $n times"
  rm -f "$fs/filler"
  run_script "$data" "$menu_shows_level_two" "$work/full-$size-freed.txt" ||
    fail "$size disk, space freed: progress lost: $(tail -3 "$work/full-$size-freed.txt")"
  [ "$(stored_level "$data")" = "1" ] || fail "$size disk, space freed: the stored level changed"
done

# ---- a read-only mount ----------------------------------------------------------------------
ro="$work/ro"
mount_tmpfs 1m "$ro"
run_script "$ro/data" "$win_script" "$work/ro-win.txt" || fail "read-only: the first win failed: $(tail -3 "$work/ro-win.txt")"
mount -o remount,ro "$ro"
run_script "$ro/data" "$menu_shows_level_two" "$work/ro-menu.txt" ||
  fail "read-only mount: the saved progress was not shown: $(tail -3 "$work/ro-menu.txt")"
grep -q "damaged" "$work/ro-menu.txt" && fail "read-only mount: the log calls a healthy file damaged"
grep -q "is read-only" "$work/ro-menu.txt" || fail "read-only mount: the log does not say the store is read-only"
"$game" --headless --frames 30 --data-dir "$ro/missing" >"$work/ro-missing.txt" 2>&1 ||
  fail "read-only mount, missing folder: the run failed"
grep -q "damaged" "$work/ro-missing.txt" && fail "read-only mount, missing folder: called damaged"
grep -q "cannot be created" "$work/ro-missing.txt" || fail "read-only mount, missing folder: not reported as such"
[ "$(sqlite3 "file:$ro/data/settings.db?immutable=1" "SELECT int_value FROM settings WHERE key='Level'")" = "1" ] ||
  fail "read-only mount: the file changed"

# ---- a lock held by another process ---------------------------------------------------------
lock="$work/lock"
run_script "$lock" "$win_script" "$work/lock-win.txt" || fail "lock: the first win failed"
fifo="$work/lock.fifo"
mkfifo "$fifo"
sqlite3 "$lock/settings.db" <"$fifo" >/dev/null 2>&1 &
holder=$!
exec 9>"$fifo"
echo "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET int_value = int_value;" >&9
sleep 0.5
"$game" --headless --frames 300 --data-dir "$lock" >"$work/lock-run.txt" 2>&1 || fail "lock: the run failed"
grep -q "damaged" "$work/lock-run.txt" && fail "lock: a locked file was called damaged"
n=$(grep -c "locked by another process" "$work/lock-run.txt")
[ "$n" -eq 1 ] || fail "lock: the lock was reported $n times (once expected)"
no_damaged_copies "$lock" "lock"
echo "ROLLBACK;" >&9
exec 9>&-
wait "$holder" 2>/dev/null
holder=""
run_script "$lock" "$menu_shows_level_two" "$work/lock-after.txt" ||
  fail "lock released: progress lost: $(tail -3 "$work/lock-after.txt")"

# ---- killed at random moments right after a win ---------------------------------------------
linger="$work/win-then-linger.gscript"
{ cat "$win_script"; echo "wait 60 s"; } >"$linger"
for run in $(seq 1 20); do
  data="$work/kill-$run"
  trace="$work/kill-$run.jsonl"
  "$game" --headless --seed "$run" --data-dir "$data" --script "$linger" --trace "$trace" >"$work/kill-$run.txt" 2>&1 &
  pid=$!
  for _ in $(seq 1 400); do
    grep -q '"scene":"GameWin"' "$trace" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.025
  done
  if ! grep -q '"scene":"GameWin"' "$trace" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "kill run $run: the win screen never came: $(tail -3 "$work/kill-$run.txt")"
    continue
  fi
  sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ "$(stored_level "$data")" = "1" ] || fail "kill run $run: the win shown on screen was not saved"
  [ -n "$(stored_records "$data")" ] && [ "$(stored_record_level "$data")" = "0" ] ||
    fail "kill run $run: the win was saved without its record"
  run_script "$data" "$menu_shows_level_two" "$work/kill-$run-after.txt" ||
    fail "kill run $run: the next start is not on the next level: $(tail -3 "$work/kill-$run-after.txt")"
  no_damaged_copies "$data" "kill run $run"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures store fault checks failed"
  exit 1
fi
echo "every store fault check passed"
