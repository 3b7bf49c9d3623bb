#!/usr/bin/env bash
# The store from the command line: games sharing one data folder lose no win, a store problem is one
# clear line on stderr without --verbose (a damaged file set aside, an unusable folder, a locked file),
# and values are kept as numbers the sqlite3 tool shows as they are.
set -u
build="$1"
bin="$build/mahjong3d"
fail=0
tmp=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"' EXIT

# Four games at once, each winning the first level 40 times on one store.
data="$tmp/shared"
for p in 1 2 3 4; do
  (for _ in $(seq 40); do "$bin" --headless --autoplay 1-1 --data-dir "$data" >/dev/null 2>>"$tmp/race.err" || echo x >>"$tmp/race.fail"; done) &
done
wait
all=$(sqlite3 "$data/prefs.sqlite3" "select value from prefs where key='RecordAllCount'")
count=$(sqlite3 "$data/prefs.sqlite3" "select value from prefs where key='RecordCount0_0'")
[ "$all" = 160 ] && [ "$count" = 160 ] || { echo "FAIL: 4 x 40 wins left RecordAllCount $all, RecordCount0_0 $count"; fail=1; }
[ -s "$tmp/race.fail" ] && { echo "FAIL: $(wc -l <"$tmp/race.fail") of the 160 runs failed"; fail=1; }
[ -s "$tmp/race.err" ] && { echo "FAIL: the shared runs wrote to stderr: $(head -n 3 "$tmp/race.err")"; fail=1; }
kind=$(sqlite3 "$data/prefs.sqlite3" "select typeof(value) from prefs where key='RecordTime0_0'")
[ "$kind" = real ] || { echo "FAIL: the best time is stored as '$kind', not as a real number"; fail=1; }

# One line for each problem, naming it; a sound store prints nothing.
one_line() { # description, pattern, data dir
  "$bin" --headless --frames 3 --data-dir "$3" >/dev/null 2>"$tmp/err"
  if [ "$(grep -c . "$tmp/err")" != 1 ] || ! grep -Eq "^mahjong3d: .*$2" "$tmp/err"; then
    echo "FAIL: $1: wanted one line matching '$2', got: $(cat "$tmp/err")"; fail=1
  fi
}
mkdir -p "$tmp/damaged"
head -c 5000 /dev/urandom >"$tmp/damaged/prefs.sqlite3"
one_line "damaged file" "set it aside as .*prefs.sqlite3.bad-" "$tmp/damaged"
"$bin" --headless --frames 3 --data-dir "$tmp/damaged" 2>"$tmp/err" >/dev/null
[ -s "$tmp/err" ] && { echo "FAIL: the fresh store after a set-aside file still prints: $(cat "$tmp/err")"; fail=1; }
echo "not a folder" >"$tmp/blocker"
one_line "unusable folder" "will not outlast this run" "$tmp/blocker/mahjong3d"
# A store another program holds locked: the game waits, then runs on in memory.
python3 -c 'import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("PRAGMA locking_mode=EXCLUSIVE"); c.execute("BEGIN EXCLUSIVE"); c.execute("SELECT count(*) FROM prefs").fetchall()
print("locked", flush=True); time.sleep(60)' "$data/prefs.sqlite3" >"$tmp/holder" &
holder=$!
for _ in $(seq 100); do grep -q locked "$tmp/holder" && break; sleep 0.05; done
one_line "locked file" "locked by another program.*will not outlast this run" "$data"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
holder=""

[ $fail = 0 ] && echo "store OK"
exit $fail
