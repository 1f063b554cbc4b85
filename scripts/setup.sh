# Shared set-up of ./run.sh and ./test.sh: packages, ccache, configure, build.
# Sourced, not run: it leaves HUELOOM_ROOT and HUELOOM_BUILD set.
set -euo pipefail

HUELOOM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HUELOOM_BUILD="${HUELOOM_BUILD:-$HUELOOM_ROOT/build}"

# Tests of the commands run them on a tree already built.
if [ -n "${HUELOOM_NO_BUILD:-}" ]; then
    return 0
fi

install_missing_packages() {
    local wanted missing=()
    mapfile -t wanted < <(grep -v '^\s*\(#\|$\)' "$HUELOOM_ROOT/.ci/packages.txt")
    for p in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing missing packages: ${missing[*]}" >&2
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    fi
}

install_missing_packages

# CI's checks read what the packages install, before anything is built.
if [ -n "${HUELOOM_PACKAGES_ONLY:-}" ]; then
    return 0
fi

# The compiler cache lives outside the clone so fresh clones reuse it. It is
# the build's own cache, set up through the environment only, so the user's
# ccache configuration and cache stay as they are.
export CCACHE_DIR="${HUELOOM_CCACHE_DIR:-$HOME/.cache/hueloom-ccache}"
export CCACHE_MAXSIZE="${HUELOOM_CCACHE_SIZE:-5G}"
export CCACHE_BASEDIR="$HUELOOM_ROOT"
export CCACHE_NOHASHDIR=1
mkdir -p "$CCACHE_DIR"

HUELOOM_JOBS="${HUELOOM_JOBS:-$(nproc)}"

# The build's own lines go to standard error: standard output is the
# program's, for whoever reads what a script prints.
cmake -S "$HUELOOM_ROOT" -B "$HUELOOM_BUILD" -G Ninja ${HUELOOM_CMAKE_ARGS:-} >&2
# A caller that needs only some targets names them (./run.sh: the programs,
# not the tests and benchmarks); ./test.sh builds everything.
if [ -n "${HUELOOM_TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$HUELOOM_BUILD" --parallel "$HUELOOM_JOBS" --target $HUELOOM_TARGETS >&2
else
    cmake --build "$HUELOOM_BUILD" --parallel "$HUELOOM_JOBS" >&2
fi
