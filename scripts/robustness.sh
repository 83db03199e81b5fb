#!/usr/bin/env bash
# The whole program under random input, for longer runs than the suite's: COUNT seeds from SEED on,
# each the real program under a virtual X server driven by a seeded stream of events (see
# drafta/shell/tests/robustness_e2e_test.cpp). EVENTS sets the events per seed (default 1000).
# A failing seed keeps its log (build/robustness-SEED.log) and its run's folder (failure.txt, events.log,
# the program's output with the faulting stack after a crash, a picture of the screen, the program's
# stacks when it stopped answering) and is named at the end; QV_E2E_WRAP puts words before the program
# ("gdb -batch -ex run -ex bt --args" for a backtrace). The exit status is the number of
# failing seeds (at most 125).
#
#   bash scripts/robustness.sh SEED COUNT
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
seed="${1:?SEED}"
count="${2:?COUNT}"
program="$build/tests/DraftaRoadTests"
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 126; }
failed=()
for ((s = seed; s < seed + count; s++)); do
  echo "seed $s"
  log="$build/robustness-$s.log"
  if QV_TEST_KEEP=1 QV_ROBUSTNESS_SEED=$s QV_ROBUSTNESS_EVENTS="${EVENTS:-1000}" QT_QPA_PLATFORM=offscreen \
      LC_ALL=C.UTF-8 "$program" --gtest_filter='RobustnessEndToEnd.*' >"$log" 2>&1; then
    grep -E "events sent|file roads|opened again|saved again" "$log"
    # A passing seed's folders go; a failing one's stay for a look.
    for kept in $(sed -n 's/^private test tree kept: //p; s/^The run.s files are kept in //p' "$log"); do
      rm -rf "$kept"
    done
    rm -f "$log"
  else
    failed+=("$s")
    grep -E "seed $s|kept" "$log" | head -n 5
  fi
done
echo "${#failed[@]} of $count seeds failed${failed[*]:+: ${failed[*]}}"
n=${#failed[@]}
exit $((n > 125 ? 125 : n))
