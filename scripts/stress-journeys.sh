#!/usr/bin/env bash
# Runs the journeys (or the tests a ctest regular expression names) on a tree
# already built, with the machine kept busy by processes this script starts:
# by default twice as many as the machine has cores. Each test runs once per
# round, nothing is retried; the end tells passes and failures per test, and
# each round's load average beside its results.
#   scripts/stress-journeys.sh [-R regex] [-n rounds] [-l busy-per-core] [-j ctest-jobs]
# The build folder is HUELOOM_BUILD, or build/ beside this script.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HUELOOM_BUILD:-$root/build}"
regex='^[A-Za-z0-9]*Run\.'
rounds=1
per_core=2
jobs="$(nproc)"

usage() {
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while getopts 'R:n:l:j:h' option; do
    case "$option" in
    R) regex="$OPTARG" ;;
    n) rounds="$OPTARG" ;;
    l) per_core="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) usage ;;
    esac
done
[[ "$rounds" =~ ^[1-9][0-9]*$ && "$per_core" =~ ^[0-9]+$ && "$jobs" =~ ^[1-9][0-9]*$ ]] || usage
[ -f "$build/CTestTestfile.cmake" ] || {
    echo "No built tree at $build (set HUELOOM_BUILD)" >&2
    exit 2
}

work="$(mktemp -d "${TMPDIR:-/tmp}/hueloom-stress.XXXXXX")"
busy=()
stop_busy() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${busy[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    busy=()
}
finish() {
    stop_busy
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

count=$(($(nproc) * per_core))
for _ in $(seq 1 "$count"); do
    # A shell loop of its own: a spinning process that holds no file open.
    bash -c 'while :; do :; done' &
    busy+=("$!")
done
echo "Started $count busy processes on $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"

export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
status=0
for round in $(seq 1 "$rounds"); do
    tmp="$work/tmp$round"
    runtime="$work/runtime$round"
    mkdir -p "$tmp" "$runtime"
    chmod 0755 "$tmp"
    chmod 0700 "$runtime"
    before="$(cut -d' ' -f1-3 /proc/loadavg)"
    started=$SECONDS
    round_status=0
    # The 1-minute load read every 5 s while the round runs: the figures at
    # its ends lag behind what the tests met.
    (while :; do cut -d' ' -f1 /proc/loadavg; sleep 5; done) >"$work/load$round" &
    sampler=$!
    (cd "$build" && XDG_RUNTIME_DIR="$runtime" TMPDIR="$tmp" "$root/scripts/with-xvfb.sh" \
        ctest -R "$regex" --no-tests=error --output-on-failure --parallel "$jobs" --timeout 900 \
        --output-junit "$work/round$round.xml" >"$work/round$round.log" 2>&1) || round_status=$?
    after="$(cut -d' ' -f1-3 /proc/loadavg)"
    kill "$sampler" 2>/dev/null || true
    wait "$sampler" 2>/dev/null || true
    [ "$round_status" -eq 0 ] || status=1
    python3 - "$work/round$round.xml" "$round" "$before" "$after" "$((SECONDS - started))" "$work/load$round" <<'EOF'
import sys
import xml.etree.ElementTree as tree
path, number, before, after, seconds, loads = sys.argv[1:]
samples = [float(line) for line in open(loads) if line.strip()]
cases = tree.parse(path).getroot().iter('testcase')
passed = failed = 0
for case in cases:
    ok = case.get('status') == 'run' and case.find('failure') is None
    passed += ok
    failed += not ok
    print(f"round {number}\t{'pass' if ok else 'FAIL'}\t{case.get('name')}\t{float(case.get('time', 0)):.0f} s")
print(f"round {number}: {passed} passed, {failed} failed in {seconds} s; load average {before} at the start, {after} at the end")
if samples:
    print(f"round {number}: 1-minute load while it ran: mean {sum(samples) / len(samples):.1f}, "
          f"from {min(samples):.1f} to {max(samples):.1f} ({len(samples)} readings)")
EOF
done

stop_busy
echo
echo "Per test over $rounds round(s):"
python3 - "$work" "$rounds" <<'EOF'
import sys
import xml.etree.ElementTree as tree
work, rounds = sys.argv[1], int(sys.argv[2])
results = {}
for number in range(1, rounds + 1):
    for case in tree.parse(f"{work}/round{number}.xml").getroot().iter('testcase'):
        passes, failures = results.setdefault(case.get('name'), [0, 0])
        ok = case.get('status') == 'run' and case.find('failure') is None
        results[case.get('name')] = [passes + ok, failures + (not ok)]
for name in sorted(results):
    passes, failures = results[name]
    print(f"{passes} passed\t{failures} failed\t{name}")
EOF
if [ "$status" -ne 0 ]; then
    for round in $(seq 1 "$rounds"); do
        # What each failed test printed, as ctest gives it.
        grep -B2 -A60 -E 'Failure$|\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception' "$work/round$round.log" | head -300 || true
    done
fi
exit "$status"
