# What the tests of the scripts share (sourced): a temp folder in $work removed at exit, fail() that counts
# a failed check of the current $scenario, and finish() that ends the test with the count.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
scenario=""

fail() {
  echo "FAIL [$scenario]: $*"
  failures=$((failures + 1))
}

# $1 what passed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1: every scenario passed"
}
