#!/usr/bin/env bash
# Checks the layering of src/ by its includes. Each include is resolved the way
# the compiler resolves it (a quoted name beside the including file first, then
# under src/; an angle-bracket name under src/ first, since src/ is on the
# include path), the path made plain (no "..", no "."), and then:
#   - a project header must lie in the including file's own layer or an earlier
#     one, in the order below (the order of the libraries in CMakeLists.txt and
#     of the layer list in HACKING.md); a project header is always included
#     with quotes;
#   - a quoted name that names no file of src/ is an error;
#   - outside src/platform, a system header must be one of the standard C++
#     library headers allowed below: no POSIX or Linux header, and none of the
#     standard headers that reach files, processes, signals, the clock or the
#     locale (those calls go through plat).
# src/main.cpp counts as the layer above startup. Test files and fuzz targets
# are not product code and are left out (test fixtures live in tests/support).
# Prints each offending include and fails when there is one.
#
# scripts/check_symbols.sh checks the built libraries the same way, by their
# undefined symbols.
set -uo pipefail
cd "$(dirname "$0")/.."

exec python3 - "$@" <<'PY'
import os
import re
import sys

# "doorkit" is the folder terminal/doorkit: the door kit, under the rest of terminal.
LAYERS = ["platform", "state", "doorkit", "terminal", "newsdb", "session", "access", "config",
          "childexec", "reading", "editor", "autopost", "help", "publish", "startup"]

# The system headers a product file outside src/platform may include: the
# standard C++ library's containers, algorithms, strings and numbers.
# Left out on purpose: <cstdio>, <fstream>, <iostream>, <filesystem> (files),
# <csignal>, <cstdlib> (getenv, system, exit), <ctime>, <chrono>, <thread>
# (the clock and waits: plat::Delay and clock.h), <cctype>, <clocale>,
# <locale> (the locale: platform/ascii.h compares letters) and every POSIX or
# Linux header.
ALLOWED = set("""
algorithm any array atomic bit bitset cassert cerrno cfloat charconv cinttypes
climits cmath compare concepts cstdarg cstddef cstdint cstring deque exception
functional initializer_list iterator limits list map memory new numbers numeric
optional queue ratio set span stdexcept string string_view tuple type_traits
typeindex typeinfo unordered_map unordered_set utility variant vector
""".split())
# Compiler intrinsics, no operating-system call: the SSE2 line counting of the
# text file (newsdb/text_lines.cpp, newsdb/news_swap.cpp).
ALLOWED |= {"emmintrin.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SRC = os.path.abspath("src")


def layer_of(path):
    """The layer of a path under src/, len(LAYERS) for src/main.cpp, None outside."""
    rel = os.path.relpath(path, SRC)
    if rel.startswith(".."):
        return None
    top = rel.split(os.sep)[0]
    if rel.startswith(os.path.join("terminal", "doorkit") + os.sep):
        return LAYERS.index("doorkit")
    if top in LAYERS:
        return LAYERS.index(top)
    if rel == "main.cpp":
        return len(LAYERS)
    return -1  # a file of src/ in no layer


failures = []
for folder, _, names in sorted(os.walk("src")):
    for name in sorted(names):
        if not name.endswith((".cpp", ".h")) or name.endswith(("_test.cpp", "_fuzz.cpp")):
            continue
        file = os.path.join(folder, name)
        own = layer_of(os.path.abspath(file))
        own_name = LAYERS[own] if own < len(LAYERS) else "main"
        with open(file, encoding="utf-8") as f:
            lines = f.readlines()
        for number, text in enumerate(lines, 1):
            m = INCLUDE.match(text)
            if not m:
                continue
            quoted, header = m.group(1) == '"', m.group(2)
            where = f"{file}:{number}: {text.strip()}"
            candidates = [os.path.join(SRC, header)]
            if quoted:
                candidates.insert(0, os.path.join(os.path.dirname(os.path.abspath(file)), header))
            found = next((os.path.normpath(c) for c in candidates if os.path.isfile(c)), None)
            if found is not None and layer_of(found) is not None:
                target = layer_of(found)
                if not quoted:
                    failures.append(f"{where}: a project header included with angle brackets")
                if target < 0:
                    failures.append(f"{where}: {os.path.relpath(found)} lies in no layer")
                elif target > own:
                    failures.append(f"{where}: {own_name} includes a header of the later layer "
                                    f"{LAYERS[target]} ({os.path.relpath(found)})")
                elif os.path.relpath(found, SRC) != os.path.normpath(header):
                    failures.append(f"{where}: write the header's path from src/ "
                                    f"(\"{os.path.relpath(found, SRC)}\")")
            elif quoted:
                failures.append(f"{where}: names no header of src/")
            elif own != 0 and header not in ALLOWED:
                failures.append(f"{where}: {own_name} includes a system header that only "
                                "src/platform may include")

for failure in failures:
    print(failure)
if failures:
    print(f"check_layers: {len(failures)} include(s) break the layering")
    sys.exit(1)
print("check_layers: ok")
PY
