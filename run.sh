#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job headless through the
# script runner:
#   ./run.sh                        builds a sample canvas project in a temporary folder,
#                                   sets its swatches, saves, reopens it and exports every variation
#   ./run.sh path/to/Project.hulm   exports the variations of that project (or of the folder holding it)
#   ./run.sh --script path/to/script.py [arguments...]
#                                   runs a script of your own the same way
#   ./run.sh --app [arguments...]   starts the program HueloomApp (files to open, options)
# The sample script prints where the images are.
set -euo pipefail
# The main job needs the programs and their libraries only; ./test.sh builds
# the tests and benchmarks.
HUELOOM_TARGETS="${HUELOOM_TARGETS:-HueloomApp HueloomScriptRunner CrashReporterHueloom}"
source "$(dirname "$0")/scripts/setup.sh"

runner="$HUELOOM_BUILD/apps/solum/runner/HueloomScriptRunner"
if [ "${1:-}" = "--app" ]; then
    shift
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
    # Without a display the program gets an X server of its own, which
    # nobody sees: useful for "-no-gui" and for trying it in a container.
    if [ -n "${DISPLAY:-}" ]; then
        exec "$HUELOOM_BUILD/HueloomApp" "$@"
    fi
    exec "$HUELOOM_ROOT/scripts/with-xvfb.sh" "$HUELOOM_BUILD/HueloomApp" "$@"
fi
script="$HUELOOM_ROOT/apps/solum/scripts/sample_main_job.py"
if [ "${1:-}" = "--script" ]; then
    if [ $# -lt 2 ]; then
        echo "Usage: ./run.sh --script path/to/script.py [arguments...]" >&2
        exit 2
    fi
    script="$2"
    shift 2
    if [ ! -f "$script" ]; then
        echo "No such script: $script" >&2
        exit 2
    fi
fi
# The renderers draw with Mesa's software rasteriser; without a display an
# X server of its own is started for the run.
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
if [ -n "${DISPLAY:-}" ]; then
    exec "$runner" "$script" "$@"
fi
exec "$HUELOOM_ROOT/scripts/with-xvfb.sh" "$runner" "$script" "$@"
