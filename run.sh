#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job headless through the
# script runner:
#   ./run.sh                        builds a sample canvas project in a temporary folder,
#                                   sets its swatches, saves, reopens it and exports every variation
#   ./run.sh path/to/Project.hulm   exports the variations of that project
# The script prints where the images are.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

runner="$HUELOOM_BUILD/apps/solum/runner/HueloomScriptRunner"
script="$HUELOOM_ROOT/apps/solum/scripts/sample_main_job.py"
# The renderers draw with Mesa's software rasteriser; without a display an
# X server of its own is started for the run.
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
if [ -n "${DISPLAY:-}" ]; then
    exec "$runner" "$script" "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$runner" "$script" "$@"
