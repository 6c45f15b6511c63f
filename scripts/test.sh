#!/usr/bin/env bash
# Installs what the tests need, builds everything with AddressSanitizer and UBSan (clang, so the
# fuzz targets build too) and runs the whole suite through ctest: unit, window, fuzz and
# integration tests against a real Dovecot and SMTP server that the tests start themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export CC=clang CXX=clang++
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPV_SANITIZE=ON -DPV_FUZZ=ON >/dev/null
cmake --build build/test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure -j "$(nproc)" "$@"
