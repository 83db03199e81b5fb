#!/usr/bin/env bash
# Checks that the folders kept in the tree's style (.clang-format) are formatted as it says:
# the IGES library's sources and headers. Exits 1 and names the lines that differ when one is
# not; exits 0 with a note when clang-format is not installed (scripts/setup.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=${CLANG_FORMAT:-}
if [ -z "$FORMAT" ]; then
  for candidate in clang-format clang-format-14; do
    if command -v "$candidate" > /dev/null 2>&1; then
      FORMAT=$candidate
      break
    fi
  done
fi
if [ -z "$FORMAT" ]; then
  echo "check-format: clang-format not found, nothing checked"
  exit 0
fi
FOLDERS=(iges/Include iges/file iges/geometry iges/trim iges/translate)
mapfile -t files < <(find "${FOLDERS[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
"$FORMAT" --dry-run --Werror "${files[@]}"
echo "check-format: ${#files[@]} files formatted as .clang-format says"
