#!/usr/bin/env bash
# Runs scripts/deps (its path is the first argument) with fake dpkg-query, apt-get, sudo and sleep on a PATH
# of its own, and checks what it asked apt for: never a removal, never the headless Calc where a LibreOffice
# is there, a bounded wait with a message while apt's lock is held, and apt's errors shown.
set -uo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL [$scenario]: $*"
  failures=$((failures + 1))
}

# A PATH holding only the fakes and the few real tools the script uses.
bin=$work/bin
mkdir -p "$bin"
for tool in bash grep tee mktemp rm id cat; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
cat >"$bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
# Answers from the list of installed packages; the package is the last argument.
package=${!#}
while IFS= read -r line; do
  if [ "$line" = "$package" ]; then
    printf 'install ok installed'
    exit 0
  fi
done <"$FAKE/installed"
echo "dpkg-query: no packages found matching $package" >&2
exit 1
FAKE
cat >"$bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
# Records each call; fails with apt's lock message while calls are left in "locked", or with the text of
# "error" when there is one.
echo "$*" >>"$FAKE/apt-get.log"
locked=$(cat "$FAKE/locked" 2>/dev/null || echo 0)
if [ "$locked" -gt 0 ]; then
  echo $((locked - 1)) >"$FAKE/locked"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [ -s "$FAKE/error" ]; then
  cat "$FAKE/error" >&2
  exit 100
fi
[ "$1" = update ] || echo "Setting up $*"
FAKE
cat >"$bin/sudo" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/sudo.log"
exec "$@"
FAKE
cat >"$bin/sleep" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/sleep.log"
FAKE
chmod +x "$bin"/dpkg-query "$bin"/apt-get "$bin"/sudo "$bin"/sleep

# Every package the script lists, taken from its own array.
all_packages=$(sed -n '/^packages=(/,/^)/p' "$deps" | sed '1d;$d' | tr -s ' \n' '\n\n' | grep -v '^$')
[ -n "$all_packages" ] || { echo "FAIL: no package list found in $deps"; exit 1; }

# Runs the script in a fresh fake system: $1 the installed packages (one a line), $2 "soffice" to put a
# LibreOffice on PATH. Output in $out, exit status in $status.
run() {
  export FAKE=$work/system
  rm -rf "$FAKE" "$bin/soffice"
  mkdir -p "$FAKE"
  printf '%s\n' "$1" >"$FAKE/installed"
  [ "${2:-}" != soffice ] || { printf '#!/bin/sh\n' >"$bin/soffice" && chmod +x "$bin/soffice"; }
  [ -z "${LOCKED:-}" ] || echo "$LOCKED" >"$FAKE/locked"
  [ -z "${ERROR:-}" ] || echo "$ERROR" >"$FAKE/error"
  out=$(PATH=$bin "$bin/bash" "$deps" 2>&1)
  status=$?
  installs=$(grep -E '(^| )install ' "$FAKE/apt-get.log" 2>/dev/null || true)
  sleeps=$(cat "$FAKE/sleep.log" 2>/dev/null | wc -l)
}

all_but() {
  printf '%s\n' "$all_packages" | grep -vx -e "$1" -e libreoffice-calc-nogui
}

scenario="desktop Calc installed"
run "$(all_but cmake)
libreoffice-calc"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
printf '%s\n' "$installs" | grep -q -- ' cmake' || fail "cmake not installed: $installs"
printf '%s\n' "$installs" | grep -q 'libreoffice' && fail "asked for a LibreOffice package: $installs"
printf '%s\n' "$installs" | grep -q -- '--no-remove' || fail "install without --no-remove: $installs"

scenario="soffice on PATH, no Calc package"
run "$(all_but ninja-build)" soffice
[ "$status" -eq 0 ] || fail "exit status $status: $out"
printf '%s\n' "$installs" | grep -q 'libreoffice' && fail "asked for a LibreOffice package: $installs"

scenario="no LibreOffice at all"
run "$(all_but cmake)"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
printf '%s\n' "$installs" | grep -q -- 'libreoffice-calc-nogui' || fail "headless Calc not asked for: $installs"
printf '%s\n' "$installs" | grep -q -- '--no-remove' || fail "install without --no-remove: $installs"
grep -v -- '-o DPkg::Lock::Timeout=600' "$FAKE/apt-get.log" && fail "an apt-get call without the lock wait"
grep -q 'Setting up' <<<"$out" || fail "apt's output hidden: $out"

scenario="everything there"
run "$(all_but nothing)
libreoffice-calc-nogui"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ -e "$FAKE/apt-get.log" ] && fail "apt-get called: $(cat "$FAKE/apt-get.log")"
[ -z "$out" ] || fail "said something: $out"

scenario="apt locked for a while"
LOCKED=3 run "$(all_but cmake)
libreoffice-calc"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ "$(grep -c 'waiting for it' <<<"$out")" -eq 1 ] || fail "no single waiting message: $out"
[ "$sleeps" -eq 3 ] || fail "waited $sleeps times, not 3"
[ -n "$installs" ] || fail "never installed"

scenario="apt locked for good"
LOCKED=1000 run "$(all_but cmake)
libreoffice-calc"
[ "$status" -ne 0 ] || fail "succeeded: $out"
[ "$sleeps" -eq 60 ] || fail "waited $sleeps times, not the bound of 60"
grep -q 'Could not get lock' <<<"$out" || fail "apt's lock message hidden: $out"
grep -q 'failed' <<<"$out" || fail "no failure message: $out"

scenario="apt refuses to remove"
ERROR="E: Packages need to be removed but remove is disabled." run "$(all_but cmake)"
[ "$status" -ne 0 ] || fail "succeeded: $out"
grep -q 'remove is disabled' <<<"$out" || fail "apt's error hidden: $out"
[ "$sleeps" -eq 0 ] || fail "waited on an error that is no lock"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "scripts/deps: every scenario passed"
