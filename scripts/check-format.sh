#!/usr/bin/env bash
# Fails when one of our own C and C++ files differs from what .clang-format
# makes of it, and names the places. Third-party and generated files, and
# anything in a build folder, are left out.
#   scripts/check-format.sh            every tracked source file
#   scripts/check-format.sh FILE...    only these
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$CLANG_FORMAT" >/dev/null; then
    echo "check-format: $CLANG_FORMAT not found (apt-get install clang-format-14)" >&2
    exit 2
fi

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' \
        | grep -Ev '(^|/)(third[-_]party|3rdparty|vendor|generated|build[^/]*)/' \
        | grep -Ev '(^|/)(moc|qrc|ui)_[^/]*$')
fi
[ ${#files[@]} -gt 0 ] || exit 0

# --dry-run -Werror reports each difference as an error and exits non-zero.
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 200 "$CLANG_FORMAT" --dry-run -Werror --style=file; then
    echo "check-format: the files above need clang-format -i" >&2
    exit 1
fi
