#!/usr/bin/env bash
# Fails when a C++ file under src, tools, bench or tests differs from what
# clang-format makes of it with the project's .clang-format. Prints the files.
set -uo pipefail
cd "$(dirname "$0")/.."

format=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then format=$candidate; break; fi
done
if [ -z "$format" ]; then
  echo "check_format: clang-format not found" >&2
  exit 1
fi

drifting=()
while IFS= read -r -d '' f; do
  if ! "$format" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    drifting+=("$f")
  fi
done < <(find src tools bench tests -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ ${#drifting[@]} -gt 0 ]; then
  echo "check_format: these files differ from clang-format (run: $format -i FILE):"
  printf '  %s\n' "${drifting[@]}"
  exit 1
fi
echo "check_format: ok"
