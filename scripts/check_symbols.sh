#!/usr/bin/env bash
# Checks the layering of the built libraries by their symbols (nm), the check
# the linker cannot make (a later layer's library may already be linked in):
#   - no library has an undefined symbol that a later layer's library defines;
#   - outside bellcast_platform, every undefined symbol that no product library
#     defines is the C++ runtime's or the standard library's, or one of the
#     C library's memory and string routines below: any other C library
#     routine is an operating-system call, which goes through plat. Standard
#     library calls that reach files, the clock or threads count as such calls
#     too.
# Usage: scripts/check_symbols.sh BUILD_DIR (the folder holding libbellcast_*.a).
set -uo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=${1:-build/ci}

layers=(platform state doorkit terminal newsdb session access config childexec reading editor autopost help publish startup)

# C library routines a layer above the platform may call: they work on memory only.
c_allowed='^(memchr|memcmp|memcpy|memmove|memset|strlen|strchr|strrchr|strcmp|strncmp|strstr|__errno_location|__stack_chk_fail|__assert_fail|_GLOBAL_OFFSET_TABLE_|__dso_handle|_Unwind_Resume|__gxx_personality_v0|__cxa_[a-z_]+|__popcountdi2)$'
# Standard library symbols that reach files, the clock, threads or the locale.
std_forbidden='^(std::filesystem::|std::__cxx11::basic_[io]?fstream|std::basic_[io]?fstream|std::basic_filebuf|std::chrono::|std::this_thread::|std::thread|std::random_device|std::locale|std::cout|std::cerr|std::cin|std::clog)'

command -v nm >/dev/null || { echo "check_symbols: nm not found" >&2; exit 1; }
defined_by=$(mktemp)
trap 'rm -f "$defined_by"' EXIT
for i in "${!layers[@]}"; do
  lib="$build/libbellcast_${layers[$i]}.a"
  [ -f "$lib" ] || { echo "check_symbols: $lib missing (build first)" >&2; exit 1; }
  nm -g --defined-only "$lib" 2>/dev/null | awk -v rank="$i" 'NF >= 3 { print $3, rank }'
done | sort -u -k1,1 >"$defined_by"

failures=0
for i in "${!layers[@]}"; do
  layer=${layers[$i]}
  while read -r symbol rank; do
    if [ "$rank" = "-" ]; then
      [ "$layer" = platform ] && continue
      if [[ $symbol == _Z* ]]; then
        shown=$(c++filt "$symbol")
        [[ $shown =~ $std_forbidden ]] || continue
      elif [[ $symbol =~ $c_allowed ]]; then
        continue
      else
        shown=$symbol
      fi
      echo "check_symbols: $layer calls $shown, an operating-system call outside bellcast_platform"
      failures=$((failures + 1))
    elif [ "$rank" -gt "$i" ]; then
      echo "check_symbols: $layer uses $(c++filt "$symbol") of the later layer ${layers[$rank]}"
      failures=$((failures + 1))
    fi
  done < <(nm -u "$build/libbellcast_$layer.a" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u |
    join -a 1 -e - -o 0,2.2 - "$defined_by")
done

if [ "$failures" -gt 0 ]; then
  echo "check_symbols: $failures symbol(s) break the layering"
  exit 1
fi
echo "check_symbols: ok"
