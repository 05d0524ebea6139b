#!/usr/bin/env bash
# Builds the Holter benchmarks, writes the 24-hour recording once (kept in
# the build folder), then runs the storage benchmark and the analysis
# benchmark pinned to one core; reports the analysis run's peak memory.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ORVANO_BUILD_DIR:-$top/build}"
"$top/scripts/build" bench_holter_aufnahme bench_holter_speichern bench_holter_analyse
aufnahme="${ORVANO_LZEKG_TAG:-$build/bench/holter/tagesaufnahme.dat}"
export ORVANO_LZEKG_TAG="$aufnahme"
[ -s "$aufnahme.beats" ] || "$build/bench/holter/bench_holter_aufnahme" "$aufnahme"
"$build/bench/holter/bench_holter_speichern" "$@"
taskset -c 0 /usr/bin/time -v "$build/bench/holter/bench_holter_analyse" "$@" \
  2> >(grep -E "Maximum resident|Elapsed" >&2)
