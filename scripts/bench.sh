#!/usr/bin/env bash
# The one benchmark command: builds the program and the benchmarks in Release,
# makes the sample databases (bellcast-mkboard --news), and runs every figure
# against its floor measured in the same run, printing one line per figure
# (what, the program's time, the floor's time, the ratio, the aim, met or not).
# Extra arguments go to speed_bench (--runs N, --keep). The figures are noisy
# on a busy machine: they are medians, and the program and its floor run in
# turn, so load strikes both alike.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${BELLCAST_JOBS:-$(nproc)}"
# GCC 12's -Wrestrict reports std::string copies at -O3 that cannot overlap (a
# known false positive of that compiler); the Release build keeps it quiet.
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBELLCAST_BENCH=ON -DBELLCAST_TESTS=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-restrict >/dev/null
cmake --build build/bench -j"$jobs" --target bellcast bellcast-mkboard speed_bench >/dev/null
./build/bench/speed_bench --bellcast "$PWD/build/bench/bellcast" \
  --mkboard "$PWD/build/bench/bellcast-mkboard" "$@"
