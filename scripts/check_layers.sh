#!/usr/bin/env bash
# Checks the layering of src/: a folder may include the headers of its own
# folder and of the folders before it in the list below (the order of the
# libraries in CMakeLists.txt and of the layer list in HACKING.md), and only
# src/platform includes the system's I/O headers. Test files and fuzz targets
# are not product code and are left out (test fixtures live in tests/support).
# Prints each offending include and fails when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

layers=(platform state terminal newsdb session access config childexec reading editor autopost help publish startup)

# System headers that reach files, descriptors, processes, terminals or signals.
io_headers='^(unistd\.h|fcntl\.h|sys/.*|poll\.h|termios\.h|dirent\.h|pty\.h|spawn\.h|signal\.h|csignal|stdio\.h|cstdio|fstream|filesystem|glob\.h|utime\.h|utmp\.h)$'

# Admitted exceptions, "file:header", each with its reason.
exceptions=()

rank_of() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

is_exception() {
  local e
  for e in "${exceptions[@]}"; do [ "$e" = "$1" ] && return 0; done
  return 1
}

failures=0
while IFS= read -r -d '' file; do
  case "$file" in
    *_test.cpp | *_fuzz.cpp) continue ;;
  esac
  layer=${file#src/}
  layer=${layer%%/*}
  own=$(rank_of "$layer")
  [ "$own" -ge 0 ] || continue
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      other=$(rank_of "$target")
      if [ "$other" -gt "$own" ]; then
        echo "$file:$line: $layer includes a header of the later layer $target: $text"
        failures=$((failures + 1))
      fi
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      if [ "$layer" != platform ] && [[ $header =~ $io_headers ]] &&
        ! is_exception "$file:$header"; then
        echo "$file:$line: system I/O header outside src/platform: $text"
        failures=$((failures + 1))
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

# An exception whose include is gone is removed from the list, so that it
# cannot let the include come back unnoticed.
for e in "${exceptions[@]}"; do
  file=${e%%:*}
  header=${e#*:}
  if [ ! -f "$file" ] || ! grep -q "^[[:space:]]*#[[:space:]]*include[[:space:]]*<$header>" "$file"; then
    echo "check_layers: stale exception $e (remove it from scripts/check_layers.sh)"
    failures=$((failures + 1))
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "check_layers: $failures include(s) break the layering"
  exit 1
fi
echo "check_layers: ok"
