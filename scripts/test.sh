#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every unit and integration test through ctest, then runs each fuzz target for a while.
#
# GRAYLOCK_FUZZ_SECONDS sets how long each fuzz target runs (30 by default, 0 to skip them);
# GRAYLOCK_CRASH_KILLS sets the kills per kind of the crash tests (50 by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/test"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"
# -O1 keeps the sanitized suite fast without hiding much from the sanitizers; -g1 keeps line
# numbers in reports at a fraction of the compile time of full debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DGRAYLOCK_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The fuzz targets build on their own with clang (only the sources they read) and run side by
# side, one per processor.
fuzz_seconds="${GRAYLOCK_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" != 0 ]; then
  bash "$root/scripts/fuzz.sh" all "$fuzz_seconds"
fi
