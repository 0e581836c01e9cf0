#!/usr/bin/env bash
# Installs what the tests need (Debian packages, when missing) and runs every
# test twice: a build with warnings as errors, and an AddressSanitizer +
# UndefinedBehaviorSanitizer build. A short fuzz run follows when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev lrzsz socat faketime clang-14 libclang-rt-14-dev mandoc man-db inetutils-telnet systemd python3 python3-feedparser chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The web tests of PUBLISH (tests/web) skip when the feed parser or the browser
# is missing; here both were installed above, so a missing one is a failure.
export BELLCAST_REQUIRE_WEB_TOOLS=1

# BELLCAST_JOBS limits the parallel jobs (a shared machine); all cores by default.
jobs=${BELLCAST_JOBS:-$(nproc 2>/dev/null || echo 2)}

echo "== Source checks"
bash scripts/check_format.sh
bash scripts/check_layers.sh
# The manual pages: no message of mandoc's lint (ctest's install_tree checks the
# installed pages again, with man -l as well).
for page in doc/*.1; do
  lint=$(mandoc -Tlint "$page" 2>&1) || { echo "$lint"; exit 1; }
  [ -z "$lint" ] || { echo "$lint"; exit 1; }
done

echo "== Build with warnings as errors"
cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELLCAST_WERROR=ON -DBELLCAST_BENCH=ON >/dev/null
cmake --build build/ci -j "$jobs"
# The layering again, by the libraries' symbols: no call to a later layer, no
# operating-system call outside the platform.
bash scripts/check_symbols.sh build/ci
(cd build/ci && ctest --output-on-failure -j "$jobs")

echo "== Build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DBELLCAST_WERROR=ON -DBELLCAST_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

if command -v clang++-14 >/dev/null 2>&1 && ls src/*/*_fuzz.cpp src/*/*/*_fuzz.cpp >/dev/null 2>&1; then
  echo "== Short fuzz run"
  CXX=clang++-14 CC=clang-14 cmake -S . -B build/fuzz -DBELLCAST_FUZZ=ON -DBELLCAST_TESTS=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs"
  # The whole run takes about BELLCAST_FUZZ_SECONDS (200 by default), shared
  # evenly among the targets.
  targets=()
  for f in build/fuzz/*_fuzz; do [ -x "$f" ] && targets+=("$f"); done
  budget=${BELLCAST_FUZZ_SECONDS:-200}
  per_target=$((budget / ${#targets[@]}))
  [ "$per_target" -ge 5 ] || per_target=5
  for f in "${targets[@]}"; do
    name=$(basename "$f")
    # Inputs up to 512 bytes; the news database targets take an index of up to
    # 26 records and its text file.
    max_len=512
    case "$name" in news_*_fuzz) max_len=4096 ;; esac
    echo "-- $name (${per_target} s, inputs up to $max_len bytes)"
    # Every target starts from its committed seeds (real files beside its source);
    # new inputs go to a fresh folder, so the seeds stay as committed.
    seeds=$(find src -type d -name "${name}_corpus" | head -1)
    rm -rf "$f.corpus" && mkdir -p "$f.corpus"
    "$f" -max_total_time="$per_target" -max_len="$max_len" "$f.corpus" ${seeds:+"$seeds"} \
      >/dev/null 2>"$f.log" || { tail -40 "$f.log"; exit 1; }
  done
fi
echo "== All tests passed"
