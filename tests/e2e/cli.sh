#!/usr/bin/env bash
# The command line: help, version, and one clear error line with exit code 2 for bad input.
set -u
bin="$1/mahjong3d"
fail=0
check() { # description, expected exit code, command...
  local what=$1 want=$2; shift 2
  out=$("$@" 2>/tmp/mj_cli_err.$$); rc=$?
  err=$(cat /tmp/mj_cli_err.$$)
  if [ "$rc" != "$want" ]; then echo "FAIL: $what: exit $rc, wanted $want"; fail=1; fi
}
check "help" 0 "$bin" --help
echo "$out" | grep -q -- "--autoplay T-N" || { echo "FAIL: --help does not list --autoplay"; fail=1; }
check "version" 0 "$bin" --version
echo "$out" | grep -Eq '^mahjong3d [0-9]+\.[0-9]+\.[0-9]+$' || { echo "FAIL: --version printed '$out'"; fail=1; }
for bad in "--bogus" "--size 10" "--size axb" "--lang fr" "--autoplay 9-1" "--autoplay 1-0" "--frames -3" "--seed x" "--data-dir"; do
  # shellcheck disable=SC2086
  check "$bad" 2 "$bin" $bad
  lines=$(printf '%s\n' "$err" | grep -c .)
  if [ "$lines" != 1 ] || ! printf '%s' "$err" | grep -q '^mahjong3d: '; then
    echo "FAIL: '$bad' should print one line starting with 'mahjong3d: ', got: $err"; fail=1
  fi
done
# A level past its theme's last one (themes have 32 down to 19 levels) is refused, naming the range.
for bad in "--level 1-33:theme 1 has levels 1 to 32" "--level 8-20:theme 8 has levels 1 to 19" \
           "--autoplay 8-33:theme 8 has levels 1 to 19"; do
  args=${bad%%:*} want=${bad#*:}
  # shellcheck disable=SC2086
  check "$args" 2 "$bin" $args --headless --frames 1
  if [ "$(printf '%s\n' "$err" | grep -c .)" != 1 ] || ! printf '%s' "$err" | grep -qF "$want"; then
    echo "FAIL: '$args' should print one line with '$want', got: $err"; fail=1
  fi
done
# A level whose files build no tiles (here: none found) is refused the same way.
for args in "--level 1-3" "--autoplay 2-1"; do
  # shellcheck disable=SC2086
  check "$args without level files" 2 env MJ_RESOURCES=/nonexistent "$bin" $args --headless --frames 1
  want="level ${args#* } cannot be played: its level files build no tiles"
  if [ "$err" != "mahjong3d: $want" ]; then echo "FAIL: '$args' without level files printed: $err"; fail=1; fi
done
# Scripts that are no script, or whose numbers would never end: refused before the game starts.
tmp=$(mktemp -d)
head -c 1100000 /dev/zero | tr '\0' '\n' >"$tmp/big.txt"
printf 'wait 0.5\nwait 1e30\n' >"$tmp/long_wait.txt"
printf 'drag 3e9 0\n' >"$tmp/far_drag.txt"
for bad in "/dev/zero:not a regular file" "$tmp:not a regular file" "$tmp/big.txt:larger than 1 MB" \
           "$tmp/long_wait.txt:long_wait.txt:2: '1e30' is out of range" "$tmp/far_drag.txt:far_drag.txt:1: '3e9' is out of range"; do
  file=${bad%%:*} want=${bad#*:}
  check "--script $file" 2 timeout 20 "$bin" --headless --script "$file" --data-dir "$tmp/data"
  if [ "$(printf '%s\n' "$err" | grep -c .)" != 1 ] || ! printf '%s' "$err" | grep -qF "$want"; then
    echo "FAIL: --script $file should print one line with '$want', got: $err"; fail=1
  fi
done
# A headless run ends with its script's last line (no quit needed), exit code 0.
printf 'wait 1\ndump %s\n' "$tmp/end.json" >"$tmp/no_quit.txt"
check "a headless script without quit" 0 timeout 60 "$bin" --headless --level 1-1 --script "$tmp/no_quit.txt" --data-dir "$tmp/data"
[ -s "$tmp/end.json" ] || { echo "FAIL: the script's last line did not run"; fail=1; }
for bad in "--size 4097x960" "--size 16384x16384"; do
  # shellcheck disable=SC2086
  check "$bad" 2 "$bin" $bad
done

# Without a sound card the game says so in one line, and the sound system adds nothing of its own.
if SDL_AUDIODRIVER=dummy "$bin" --frames 1 --screenshot "$tmp/probe.png" --data-dir "$tmp/data" 2>&1 |
  grep -q "no screenshot in a headless run"; then
  echo "no sound card check skipped: no desktop platform"
else
  check "no sound card" 0 env SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 "$bin" --frames 3 --data-dir "$tmp/data"
  [ "$err" = "mahjong3d: running silent, no audio device" ] || { echo "FAIL: without a sound card stderr was: $err"; fail=1; }
fi
rm -rf "$tmp"
rm -f /tmp/mj_cli_err.$$
[ $fail = 0 ] && echo "command line OK"
exit $fail
