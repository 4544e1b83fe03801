#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan) and runs each one on a seed
# corpus made from content/, after replaying the saved reproducers of fuzz/regressions/.
#
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [RUNS]
#   SECONDS_PER_TARGET  time each target runs, default 60; 0 for no time limit
#   RUNS                also stop a target after this many inputs (default: no limit)
# Prints one line per target with the number of inputs run. Fails when a target crashes,
# leaks, hangs (10 s on one input), runs out of memory or a sanitizer reports; the input is
# left as build-fuzz/fuzz-runs/<target>/{crash,leak,timeout,oom}-* (keep it under
# fuzz/regressions/<target>/ once understood). Each target's corpus grows in
# build-fuzz/fuzz-runs/<target>/corpus across runs. VEXO_FUZZ_BUILD names another build folder.
set -euo pipefail

seconds=${1:-60}
runs=${2:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VEXO_FUZZ_BUILD:-$root/build-fuzz}
targets=(fuzz_data_file fuzz_scripted_input fuzz_leaderboard_table fuzz_championship_state fuzz_store fuzz_online_message)

"$root/scripts/deps.sh" fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXO_FUZZ=ON -DVEXO_BUILD_TESTS=OFF -DVEXO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vexo_fuzz >/dev/null
python3 "$root/fuzz/make_corpora.py" "$root/content" "$build/corpus"

failed=0
for t in "${targets[@]}"; do
  bin="$build/fuzz/$t"
  dir="$build/fuzz-runs/$t"
  mkdir -p "$dir/corpus"
  rm -f "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*

  # Inputs that once broke a target must stay harmless.
  shopt -s nullglob
  saved=("$root/fuzz/regressions/$t"/*)
  shopt -u nullglob
  if [ ${#saved[@]} -gt 0 ] && ! "$bin" -timeout=10 "${saved[@]}" >"$dir/regressions.log" 2>&1; then
    echo "fuzz: $t: a saved reproducer of fuzz/regressions/$t fails again; see $dir/regressions.log" >&2
    failed=1
  fi

  args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$dir/")
  if [ -n "$runs" ]; then args+=(-runs="$runs"); fi
  status=ok
  if ! "$bin" "${args[@]}" "$dir/corpus" "$build/corpus/$t" >"$dir/log.txt" 2>&1; then
    status=FAILED
    failed=1
  fi
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$dir/log.txt")
  printf 'fuzz: %-26s %-6s %12s executions\n' "$t" "$status" "${execs:-?}"
  if [ "$status" != ok ]; then
    grep -E 'ERROR|SUMMARY|terminate called|what\(\)|Test unit written' "$dir/log.txt" | head -n 8 >&2 || true
    echo "fuzz: $t: full log in $dir/log.txt" >&2
  fi
done
exit "$failed"
