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
rm -f /tmp/mj_cli_err.$$
[ $fail = 0 ] && echo "command line OK"
exit $fail
