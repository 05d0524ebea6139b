#!/usr/bin/env bash
# Builds and runs the HRV benchmark; reports time and peak memory.
set -euo pipefail
top="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${ORVANO_BUILD_DIR:-$top/build}"
"$top/scripts/build" --target bench_analysis_hrv
/usr/bin/time -v "$build/bench/analysis/hrv/bench_analysis_hrv" "$@" 2> >(grep -E "Maximum resident|Elapsed" >&2)
