#!/usr/bin/env bash
# Builds the controls benchmarks and times the printing of findings tables
# (four lab tables of 200 rows; four tables of 40 columns, 1200 mm, scaled
# into the report's box; each case of tests/data/paper): the median of nine runs each, on one core.
# Given the bench_controls of a build before, the two binaries take turns,
# two rounds, so that the machine's load meets both alike.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ORVANO_BUILD_DIR:-$top/build}"
"$top/scripts/build" bench_controls
new="$build/bench/controls/bench_controls"
old="${1:-}"
medians() {
  taskset -c 0 "$1" --benchmark_filter='^(PrintReportWith(Wide)?Tables|PrintPaperCase)/' --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median'
}
for round in 1 2; do
  if [ -n "$old" ]; then
    echo "round $round, before: $old"
    medians "$old"
  fi
  echo "round $round, this build: $new"
  medians "$new"
done
