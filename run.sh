#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main program as far as it is built.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

app="$HUELOOM_BUILD/apps/solum/HueloomApp"
if [ -x "$app" ]; then
    exec "$app" "$@"
fi
echo "Build finished. The application HueloomApp is not built yet: only the libraries and their tests exist."
