#!/usr/bin/env bash
# stress-tests.sh [BUILD_DIR]: the whole suite of an already built tree, run again
# and again under the conditions that show a race: ten times in a row with every
# processor kept busy by another process, then three times on two processors
# (taskset -c 0,1). Prints each run's failures and time; exits 1 on any failure.
#   ROUNDS_LOADED (default 10) and ROUNDS_TWO_CORES (default 3) change the counts.
set -u
build=${1:-build}
rounds_loaded=${ROUNDS_LOADED:-10}
rounds_two=${ROUNDS_TWO_CORES:-3}
cores=$(nproc)
failures=0

load=()
stop_load() { for pid in "${load[@]}"; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; load=(); }
trap stop_load EXIT

run() {  # run LABEL CTEST-PREFIX...
  local label=$1
  shift
  local start=$SECONDS log
  log=$(mktemp)
  "$@" ctest --test-dir "$build" -j "$cores" >"$log" 2>&1
  local failed
  failed=$(grep -c -E '\*\*\*(Failed|Timeout|Exception)|\(Failed\)|\(Timeout\)' "$log" || true)
  echo "$label: $(grep -E 'tests passed' "$log" | tail -n 1) in $((SECONDS - start)) s"
  if ! grep -q "100% tests passed" "$log"; then
    grep -E '\*\*\*|Failed|Timeout' "$log" | head -n 20
    failures=$((failures + 1))
  fi
  rm -f "$log"
}

for _ in $(seq "$cores"); do (while :; do :; done) & load+=($!); done
for i in $(seq "$rounds_loaded"); do run "loaded run $i/$rounds_loaded" env; done
stop_load
for i in $(seq "$rounds_two"); do cores=2 run "two cores run $i/$rounds_two" taskset -c 0,1; done
echo "runs with a failure: $failures"
[[ $failures -eq 0 ]]
