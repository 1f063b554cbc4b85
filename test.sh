#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Each test
# process of the GoogleTest suites has an X server of its own (see
# cmake/HueloomTesting.cmake); the run's own server (scripts/with-xvfb.sh)
# serves the rest. The tests share a temporary folder of their own, which
# must be empty again at the end.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
tests_tmp="$(mktemp -d "${TMPDIR:-/tmp}/hueloom-tests.XXXXXX")"
# Searchable by all: the cases that run as an unprivileged user make their
# folders below it.
chmod 0755 "$tests_tmp"
# Qt makes its runtime folder in TMPDIR when there is none: one for the run.
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime="$(mktemp -d "${TMPDIR:-/tmp}/hueloom-runtime.XXXXXX")"
    export XDG_RUNTIME_DIR="$runtime"
fi
cd "$HUELOOM_BUILD"
status=0
TMPDIR="$tests_tmp" "$HUELOOM_ROOT/scripts/with-xvfb.sh" \
    ctest --output-on-failure --no-tests=error --parallel "$HUELOOM_JOBS" --timeout 600 "$@" || status=$?
# The failures' messages once more at the end, where a long log is read.
[ "$status" -eq 0 ] || python3 "$HUELOOM_ROOT/scripts/failed-tests-summary.py" "$HUELOOM_BUILD" || true
# An empty folder a killed test process made is named, not counted: what a
# test leaves with something in it fails the run.
find "$tests_tmp" -mindepth 1 -maxdepth 1 -type d -empty -print0 |
    while IFS= read -r -d '' empty; do
        echo "An empty folder was left in the tests' temporary folder: $(basename "$empty")" >&2
        rmdir "$empty"
    done
if [ -n "$(ls -A "$tests_tmp")" ]; then
    echo "Tests left these in their temporary folder $tests_tmp:" >&2
    ls -A "$tests_tmp" >&2
    [ "$status" -ne 0 ] || status=1
else
    rmdir "$tests_tmp"
fi
[ -z "$runtime" ] || rm -rf "$runtime"
exit "$status"
