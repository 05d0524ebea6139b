#!/usr/bin/env bash
# Builds the controls benchmarks and runs the text of eight phone
# photographs (4000 x 3000 pixels at 60 x 45 mm) in a process of its own:
# prints the pixels decoded for the editor and for paper and the process's
# peak memory; fails when a photograph is not shown or a reading decoded
# more than its picture budget (256 MB).
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ORVANO_BUILD_DIR:-$top/build}"
"$top/scripts/build" bench_controls
line=$(QT_QPA_PLATFORM=offscreen "$build/bench/controls/bench_controls" \
  --benchmark_filter='EightPhonePhotographs' 2>/dev/null | grep '^EightPhonePhotographs')
echo "$line"
echo "$line" | tr ' ' '\n' | awk -F= '
  $1 == "shown" { shown = $2 }
  $1 == "screen_mb" { screen = $2 }
  $1 == "paper_mb" { paper = $2 }
  $1 == "peak_mb" { peak = $2 }
  END {
    printf "shown %d of 8, decoded: editor %.0f MB, paper %.0f MB (budget 256 MB each), peak %.0f MB\n",
      shown, screen, paper, peak
    exit !(shown == 8 && screen <= 256 && paper <= 256) }'
