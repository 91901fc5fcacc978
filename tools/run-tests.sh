#!/usr/bin/env bash
# Everything from a fresh machine to a tested tree: packages, the normal build and
# its tests, then the AddressSanitizer + UndefinedBehaviorSanitizer build and its tests,
# the Release build that packagers make, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# MIVU_JOBS limits the build and test jobs (default: one per processor).
jobs=${MIVU_JOBS:-$(nproc)}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMIVU_SANITIZE=ON -DMIVU_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# What packagers build: the optimiser's own warnings must not stop it either.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DMIVU_BENCH=OFF
cmake --build build-release -j "$jobs"

# Every fuzz target for a short run on its corpus; a crash, leak or timeout fails.
tools/fuzz/smoke.sh 60
