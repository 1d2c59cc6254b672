#!/usr/bin/env bash
# Runs scripts/deps (its path is the first argument) with fake dpkg-query, apt-get, sudo, npm, sleep and date
# on a PATH of its own, and checks what it asked apt and npm for: never a removal, never the headless Calc
# where a LibreOffice is there nor Debian's Node.js where a node is there, the npm package at its pinned
# version and only when it is not there, and apt's errors shown. Time is virtual: a clock in a file that the
# fake sleep moves on by its seconds and the fake apt-get by the lock timeout it was given when it waits for
# a lock that is never released; every wait for apt's locks must end within ten minutes of that clock.
deps=$1
. "$(dirname "$0")/scenarios.sh"

# A PATH holding only the fakes and the few real tools the script uses.
bin=$work/bin
mkdir -p "$bin"
for tool in bash grep tee mktemp rm id cat dirname mkdir chmod cp nproc; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
cat >"$bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
# Records each call and answers as dpkg-query -W does for the one format the script asks for: a line with
# each installed package of the list given (the packages are the arguments after the format), a message for
# each other one, and a failure when there was any.
echo "$*" >>"$FAKE/dpkg-query.log"
[ "$1" = -W ] && [ "$2" = '-f=${Package} ${Status}\n' ] || { echo "fake dpkg-query: unexpected arguments $*" >&2; exit 2; }
shift 2
status=0
for package in "$@"; do
  if grep -qxF -- "$package" "$FAKE/installed"; then
    printf '%s install ok installed\n' "$package"
  else
    echo "dpkg-query: no packages found matching $package" >&2
    status=1
  fi
done
exit $status
FAKE
cat >"$bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
# Records each call. Another apt holds the package lists' lock until the virtual second in "lists_until"
# and dpkg's lock until the one in "dpkg_until" (both unset: no lock). apt-get update fails at once while
# the lists are locked; any other call waits for dpkg's lock up to the DPkg::Lock::Timeout it was given,
# moving the clock on, and fails if the lock is still held then. Past the locks it fails with the text of
# "error" when there is one, or installs: nodejs and npm put a node and an npm on PATH.
echo "$*" >>"$FAKE/apt-get.log"
clock=$(cat "$FAKE/clock")
if [ "$1" = update ] || [ "$3" = update ]; then
  if [ "$clock" -lt "$(cat "$FAKE/lists_until" 2>/dev/null || echo 0)" ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    exit 100
  fi
else
  until=$(cat "$FAKE/dpkg_until" 2>/dev/null || echo 0)
  if [ "$clock" -lt "$until" ]; then
    timeout=$(sed -n 's/.*DPkg::Lock::Timeout=\([0-9]*\).*/\1/p' <<<"$*")
    if [ $((clock + ${timeout:-0})) -lt "$until" ]; then
      echo $((clock + ${timeout:-0})) >"$FAKE/clock"
      echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
      exit 100
    fi
    echo "$until" >"$FAKE/clock"
  fi
fi
if [ -s "$FAKE/error" ]; then
  cat "$FAKE/error" >&2
  exit 100
fi
[ "$1" = update ] || [ "$3" = update ] || echo "Setting up $*"
for word in "$@"; do
  case $word in
  nodejs) printf '#!/bin/sh\n' >"$FAKE/../bin/node" && chmod +x "$FAKE/../bin/node" ;;
  npm) cp "$FAKE/../npm" "$FAKE/../bin/npm" ;;
  esac
done
exit 0
FAKE
cat >"$bin/sudo" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/sudo.log"
exec "$@"
FAKE
cat >"$bin/sleep" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/sleep.log"
echo $(($(cat "$FAKE/clock") + $1)) >"$FAKE/clock"
FAKE
cat >"$bin/date" <<'FAKE'
#!/usr/bin/env bash
[ "$*" = +%s ] || { echo "fake date: unexpected arguments $*" >&2; exit 1; }
cat "$FAKE/clock"
FAKE
# npm, which apt-get puts on PATH when asked for it: records its call and installs the version asked for, or
# fails as npm does when the registry cannot be reached (the file "offline").
cat >"$work/npm" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/npm.log"
if [ -e "$FAKE/offline" ]; then
  echo "npm ERR! request to https://registry.npmjs.org/xlsx failed, reason: getaddrinfo EAI_AGAIN" >&2
  exit 1
fi
prefix=$(sed -n 's/.*--prefix \([^ ]*\).*/\1/p' <<<"$*")
version=$(sed -n 's/.*xlsx@\([^ ]*\).*/\1/p' <<<"$*")
mkdir -p "$prefix/node_modules/xlsx"
printf '{\n  "name": "xlsx",\n  "version": "%s"\n}\n' "$version" >"$prefix/node_modules/xlsx/package.json"
FAKE
ln -s "$(command -v sed)" "$bin/sed"
chmod +x "$bin"/dpkg-query "$bin"/apt-get "$bin"/sudo "$bin"/sleep "$bin"/date "$work/npm"

# Every package the script lists, taken from its own arrays: what building and running need, and what only
# the tests need.
array() {
  sed -n "/^$1=(/,/^)/p" "$deps" | sed '1d;$d' | tr -s ' \n' '\n\n' | grep -v '^$'
}
run_packages=$(array packages)
test_packages=$(array test_packages)
all_packages=$(printf '%s\n%s\n' "$run_packages" "$test_packages")
[ -n "$run_packages" ] && [ -n "$test_packages" ] || { echo "FAIL: no package lists found in $deps"; exit 1; }

# The tools scripts/test runs on its way (scripts/check-format's clang-format, the sanitizer build's clang)
# and those the tests start come from packages scripts/deps --tests installs: a fresh machine running .ci/run
# has nothing else.
while read -r tool package; do
  scenario="the tests' $tool"
  printf '%s\n' "$all_packages" | grep -qx -- "$package" || fail "no package $package for $tool in $deps"
done <<TOOLS
clang-format clang-format
clang++ clang
soffice libreoffice-calc-nogui
node nodejs
gio libglib2.0-bin
desktop-file-validate desktop-file-utils
xvfb-run xvfb
python3 python3-pyftpdlib
TOOLS

# The npm package's version the script pins.
xlsx_version=$(sed -n 's/^xlsx_version=//p' "$deps")
grep -qx '[0-9]*\.[0-9]*\.[0-9]*' <<<"$xlsx_version" || { echo "FAIL: no pinned version of xlsx in $deps"; exit 1; }
start=1000000 # the virtual clock's first second
build=$work/build
modules=$build/test-files/npm/node_modules/xlsx

# Runs the script in a fresh fake system: $1 the installed packages (one a line), $2 "soffice" to put a
# LibreOffice on PATH. The script is scripts/deps --tests, as scripts/test runs it, unless SCRIPT names
# another or ARGS gives other arguments. NODE=none leaves node and npm off PATH; OFFLINE=1 makes npm fail as
# without its registry; the build folder holds the npm package at the pinned version unless MODULE gives
# another or "none"; KEEP=1 keeps the build folder of the run before. LISTS_UNTIL and DPKG_UNTIL hold apt's
# locks for that many virtual seconds; ERROR is apt's error. Output in $out, exit status in $status, the
# virtual seconds the run took in $took, the calls of dpkg-query in $queries.
run() {
  export FAKE=$work/system GRIDORA_BUILD_DIR=$build
  rm -rf "$FAKE" "$bin/soffice" "$bin/node" "$bin/npm"
  mkdir -p "$FAKE"
  echo "$start" >"$FAKE/clock"
  printf '%s\n' "$1" >"$FAKE/installed"
  [ "${2:-}" != soffice ] || { printf '#!/bin/sh\n' >"$bin/soffice" && chmod +x "$bin/soffice"; }
  [ "${NODE:-}" = none ] || { printf '#!/bin/sh\n' >"$bin/node" && chmod +x "$bin/node" && cp "$work/npm" "$bin/npm"; }
  if [ "${KEEP:-}" != 1 ]; then
    rm -rf "$build"
    if [ "${MODULE:-}" != none ]; then
      mkdir -p "$modules"
      printf '{\n  "name": "xlsx",\n  "version": "%s"\n}\n' "${MODULE:-$xlsx_version}" >"$modules/package.json"
    fi
  fi
  [ -z "${LISTS_UNTIL:-}" ] || echo $((start + LISTS_UNTIL)) >"$FAKE/lists_until"
  [ -z "${DPKG_UNTIL:-}" ] || echo $((start + DPKG_UNTIL)) >"$FAKE/dpkg_until"
  [ -z "${ERROR:-}" ] || echo "$ERROR" >"$FAKE/error"
  [ "${OFFLINE:-}" != 1 ] || touch "$FAKE/offline"
  # shellcheck disable=SC2086 # ARGS is a list of words
  out=$(env -u GRIDORA_TEST_CACHE_DIR PATH="$bin" "$bin/bash" "${SCRIPT:-$deps}" ${ARGS---tests} 2>&1)
  status=$?
  queries=$(cat "$FAKE/dpkg-query.log" 2>/dev/null | wc -l)
  installs=$(grep -E '(^| )install ' "$FAKE/apt-get.log" 2>/dev/null || true)
  sleeps=$(cat "$FAKE/sleep.log" 2>/dev/null | wc -l)
  took=$(($(cat "$FAKE/clock") - start))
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
grep -v -- '-o DPkg::Lock::Timeout=600' "$FAKE/apt-get.log" && fail "an apt-get call without the whole lock wait"
grep -q 'Setting up' <<<"$out" || fail "apt's output hidden: $out"

# Nothing missing: dpkg-query asked once for the whole list, whether the tests' packages are in it or not.
for args in --tests ""; do
  scenario="everything there, deps ${args:-alone}"
  ARGS=$args run "$(all_but nothing)
libreoffice-calc-nogui"
  [ "$status" -eq 0 ] || fail "exit status $status: $out"
  [ -e "$FAKE/apt-get.log" ] && fail "apt-get called: $(cat "$FAKE/apt-get.log")"
  [ -z "$out" ] || fail "said something: $out"
  [ "$queries" -eq 1 ] || fail "dpkg-query called $queries times: $(cat "$FAKE/dpkg-query.log")"
done

# For scripts/run, scripts/deps alone installs what building and running need, and nothing only the tests
# need: neither their packages nor the npm package (the registry may be out of reach).
scenario="deps alone, nothing of the tests' there, npm's registry unreachable"
ARGS="" OFFLINE=1 MODULE=none run "$(printf '%s\n' "$run_packages" | grep -vx cmake)"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ "$installs" = "-o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends --no-remove cmake" ] ||
  fail "asked apt for other than cmake: $installs"
[ -e "$FAKE/npm.log" ] && fail "npm called: $(cat "$FAKE/npm.log")"
[ "$queries" -eq 1 ] || fail "dpkg-query called $queries times"
scenario="deps --tests, npm's registry unreachable"
OFFLINE=1 MODULE=none run "$(all_but nothing)
libreoffice-calc"
[ "$status" -ne 0 ] || fail "succeeded without the npm package: $out"
grep -q 'EAI_AGAIN' <<<"$out" || fail "npm's error hidden: $out"

# scripts/run (in a copy of the scripts folder, with a fake cmake whose build makes a program that records
# its start) builds and starts the program without the npm registry and without the tests' packages.
repo=$work/repo
mkdir -p "$repo/scripts"
cp "$deps" "$(dirname "$deps")/run" "$repo/scripts/"
cat >"$bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "cmake $*" >>"$FAKE/cmake.log"
[ "$1" = --build ] || mkdir -p "$4" # configuring: -S . -B <build folder>
if [ "$1" = --build ]; then
  printf '#!/usr/bin/env bash\necho "$*" >"$FAKE/started"\n' >"$2/gridora"
  chmod +x "$2/gridora"
fi
FAKE
chmod +x "$bin/cmake"
scenario="scripts/run, npm's registry unreachable"
SCRIPT=$repo/scripts/run ARGS="" OFFLINE=1 MODULE=none run "$run_packages"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
grep -q -- "--build $build " "$FAKE/cmake.log" 2>/dev/null || fail "the program not built: $out"
[ "$(cat "$FAKE/started" 2>/dev/null)" = "$repo/examples/products.csv" ] || fail "the program not started: $out"
[ -e "$FAKE/npm.log" ] && fail "npm called: $(cat "$FAKE/npm.log")"
[ -e "$FAKE/apt-get.log" ] && fail "apt-get called: $(cat "$FAKE/apt-get.log")"

scenario="the package lists locked for a while"
LISTS_UNTIL=25 run "$(all_but cmake)
libreoffice-calc"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ "$(grep -c 'waiting for it' <<<"$out")" -eq 1 ] || fail "no single waiting message: $out"
[ "$sleeps" -eq 3 ] || fail "waited $sleeps times, not 3"
[ -n "$installs" ] || fail "never installed"

scenario="dpkg locked for a while"
DPKG_UNTIL=100 run "$(all_but cmake)
libreoffice-calc"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ "$took" -eq 100 ] || fail "took $took virtual seconds, not the 100 the lock was held"
[ -n "$installs" ] || fail "never installed"

# Whichever lock is held and for how long, all waiting ends ten minutes after it began.
never=100000000
while read -r lists dpkg; do
  scenario="the package lists locked ${lists}s, dpkg's lock ${dpkg}s"
  LISTS_UNTIL=$lists DPKG_UNTIL=$dpkg run "$(all_but cmake)
libreoffice-calc"
  [ "$status" -ne 0 ] || fail "succeeded: $out"
  [ "$took" -le 600 ] || fail "waited $took virtual seconds for apt's locks, more than ten minutes"
  [ "$took" -ge 590 ] || fail "gave up after $took virtual seconds, well before ten minutes"
  grep -q 'Could not get lock' <<<"$out" || fail "apt's lock message hidden: $out"
  grep -q 'still holds its lock after 10 minutes' <<<"$out" || fail "no message of the time waited: $out"
  [ "$lists" -eq 0 ] || grep -q 'at most 10 minutes in all' <<<"$out" || fail "no waiting message: $out"
  grep -o 'Timeout=[0-9]*' "$FAKE/apt-get.log" | sed 's/Timeout=//' | while read -r t; do
    [ "$t" -le 600 ] || fail "apt-get given a lock timeout of $t s"
  done
done <<CASES
0 $never
$never 0
300 $never
CASES

scenario="apt refuses to remove"
ERROR="E: Packages need to be removed but remove is disabled." run "$(all_but cmake)"
[ "$status" -ne 0 ] || fail "succeeded: $out"
grep -q 'remove is disabled' <<<"$out" || fail "apt's error hidden: $out"
[ "$sleeps" -eq 0 ] || fail "waited on an error that is no lock"

scenario="no Node.js"
NODE=none MODULE=none run "$(all_but nodejs | grep -vx npm)
libreoffice-calc"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
printf '%s\n' "$installs" | grep -q -- ' nodejs npm' || fail "Debian's nodejs and npm not asked for: $installs"
grep -qx -- "install --prefix $build/test-files/npm --no-audit --no-fund --save-exact xlsx@$xlsx_version" \
  "$FAKE/npm.log" 2>/dev/null || fail "npm not asked for xlsx $xlsx_version in the build folder: $(cat "$FAKE/npm.log" 2>/dev/null)"
[ -e "$modules/package.json" ] || fail "no npm package in $modules"
KEEP=1 run "$(all_but nothing)
libreoffice-calc"
[ "$status" -eq 0 ] || fail "second run: exit status $status: $out"
[ -e "$FAKE/npm.log" ] && fail "npm called with the package there: $(cat "$FAKE/npm.log")"
[ -z "$out" ] || fail "second run said something: $out"

scenario="a Node.js from elsewhere"
MODULE=none run "$(all_but nodejs | grep -vx npm)
libreoffice-calc"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ -e "$FAKE/apt-get.log" ] && fail "apt-get called: $(cat "$FAKE/apt-get.log")"
grep -qs "xlsx@$xlsx_version" "$FAKE/npm.log" || fail "npm package not installed: $out"

scenario="another version of the npm package"
MODULE=0.17.0 run "$(all_but nothing)
libreoffice-calc"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
grep -qs "xlsx@$xlsx_version" "$FAKE/npm.log" || fail "npm package not replaced: $out"
grep -q "\"version\": \"$xlsx_version\"" "$modules/package.json" || fail "npm package not replaced: $out"

finish "scripts/deps"
