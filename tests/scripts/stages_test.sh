#!/usr/bin/env bash
# Runs the real scripts/test and scripts/fuzz (from the folder given as the first argument) in a copy of the
# scripts folder, with fake scripts/deps, scripts/check-format, cmake, ctest and fuzz targets, and checks what
# they say of their stages: each announced as it starts, the table of wall times printed at the end whether
# the run passed or failed, the stage it failed in marked FAILED, and scripts/deps run once a run, with the
# tests' packages (--tests).
scripts=$1
. "$(dirname "$0")/scenarios.sh"

repo=$work/repo
mkdir -p "$repo/scripts" "$work/bin"
cp "$scripts/test" "$scripts/fuzz" "$scripts/stages.sh" "$repo/scripts/"
# Each fake records its name and arguments.
for fake in deps check-format; do
  printf '#!/usr/bin/env bash\necho %s "$@" >>"$FAKE/calls"\n' "$fake" >"$repo/scripts/$fake"
done
# cmake: configuring makes the build folder; building fails in the folder named by FAIL_BUILD.
cat >"$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "cmake $*" >>"$FAKE/calls"
if [ "$1" = --build ]; then
  [ "$2" != "${FAIL_BUILD:-}" ] || { echo "ninja: build stopped: subcommand failed." >&2; exit 1; }
else
  while [ $# -gt 0 ]; do
    [ "$1" != -B ] || mkdir -p "$2"
    shift
  done
fi
FAKE
# ctest: fails in the build folder named by FAIL_TESTS, as ctest does when a test fails.
cat >"$work/bin/ctest" <<'FAKE'
#!/usr/bin/env bash
echo "ctest $*" >>"$FAKE/calls"
[ "$2" != "${FAIL_TESTS:-}" ] || { echo "The following tests FAILED:" >&2; exit 8; }
echo "100% tests passed"
FAKE
chmod +x "$repo/scripts"/* "$work/bin"/*

# Runs one of the scripts (test or fuzz) in a fresh copy: output in $out, exit status in $status, the calls
# of the fakes in $calls. The fuzz target "one" fails when FAIL_FUZZ=1.
run() {
  export FAKE=$work/system
  rm -rf "$FAKE" "$repo/build" "$repo/build-fuzz"
  mkdir -p "$FAKE" "$repo/build-fuzz/tests/fuzz"
  printf '#!/usr/bin/env bash\necho "stat::number_of_executed_units: 7"\n[ "${FAIL_FUZZ:-}" != 1 ]\n' \
    >"$repo/build-fuzz/tests/fuzz/fuzz_one"
  chmod +x "$repo/build-fuzz/tests/fuzz/fuzz_one"
  # An environment of its own: the settings of the run that started this test (scripts/test's among them)
  # stay out.
  out=$(cd "$work" && env -i PATH="$work/bin:$PATH" HOME="$HOME" FAKE="$FAKE" FUZZ_TARGETS=one FUZZ_SECONDS=1 \
    "$@" 2>&1)
  status=$?
  calls=$(cat "$FAKE/calls" 2>/dev/null)
}

# The table's line of a stage, empty when it is not in the table.
row() {
  sed -n '/wall time of each stage/,$p' <<<"$out" | grep -E "^  $1 +[0-9]+:[0-9]{2}( |$)"
}

# Case: the stage that fails (empty: none), what makes it fail, and the stages the table holds.
while IFS='|' read -r failed setting stages; do
  scenario="failing: ${failed:-nothing} ($setting)"
  run env $setting "$repo/scripts/test"
  if [ -n "$failed" ]; then
    [ "$status" -ne 0 ] || fail "succeeded: $out"
    grep -qx "scripts/test: FAILED in stage $failed (exit status $status)" <<<"$out" ||
      fail "no line naming the failed stage: $out"
  else
    [ "$status" -eq 0 ] || fail "exit status $status: $out"
    grep -q FAILED <<<"$out" && fail "says FAILED: $out"
  fi
  IFS=, read -ra expected <<<"$stages"
  for s in "${expected[@]}"; do
    grep -qx "scripts/test: stage $s \.\.\." <<<"$out" || fail "stage $s not announced: $out"
    line=$(row "$s")
    [ -n "$line" ] || fail "stage $s not in the table: $out"
    if [ "$s" = "$failed" ]; then
      grep -q ' FAILED$' <<<"$line" || fail "stage $s not marked FAILED: $line"
    else
      grep -q FAILED <<<"$line" && fail "stage $s marked FAILED: $line"
    fi
  done
  [ "$(sed -n '/wall time of each stage/,$p' <<<"$out" | grep -c '^  [a-z]')" -eq $((${#expected[@]} + 1)) ] ||
    fail "the table holds other stages than ${stages} and the total: $out"
  [ -n "$(row total)" ] || fail "no total: $out"
  [ "$(grep -cx 'deps --tests' <<<"$calls")" -eq 1 ] && [ "$(grep -c '^deps' <<<"$calls")" -eq 1 ] ||
    fail "scripts/deps --tests not run once: $calls"
  grep -q 'scripts/fuzz: wall time' <<<"$out" && fail "scripts/fuzz printed a table of its own: $out"
done <<CASES
|GRIDORA_SKIP_SANITIZE=1|deps,format,build,tests
||deps,format,build,tests,sanitizer build,sanitizer tests
|CI=true|deps,format,build,tests,sanitizer build,sanitizer tests,fuzz
build|FAIL_BUILD=build|deps,format,build
tests|FAIL_TESTS=build|deps,format,build,tests
sanitizer build|FAIL_BUILD=build-fuzz|deps,format,build,tests,sanitizer build
sanitizer tests|FAIL_TESTS=build-fuzz CI=true|deps,format,build,tests,sanitizer build,sanitizer tests
fuzz|FAIL_FUZZ=1 CI=true|deps,format,build,tests,sanitizer build,sanitizer tests,fuzz
CASES

# scripts/fuzz alone prints a table of its own.
for failing in 0 1; do
  scenario="scripts/fuzz alone, a target failing: $failing"
  run env FAIL_FUZZ=$failing "$repo/scripts/fuzz"
  for s in deps "fuzz build" "fuzz run" total; do
    [ -n "$(row "$s")" ] || fail "stage $s not in the table: $out"
  done
  [ "$(grep -cx 'deps --tests' <<<"$calls")" -eq 1 ] && [ "$(grep -c '^deps' <<<"$calls")" -eq 1 ] ||
    fail "scripts/deps --tests not run once: $calls"
  if [ "$failing" = 1 ]; then
    [ "$status" -ne 0 ] || fail "succeeded: $out"
    grep -q ' FAILED$' <<<"$(row "fuzz run")" || fail "fuzz run not marked FAILED: $out"
  else
    [ "$status" -eq 0 ] || fail "exit status $status: $out"
  fi
done

finish "scripts/test and scripts/fuzz"
