#!/bin/sh
# Measures vellum's panel (bench/PanelBench.cpp): start-up with 50 printers and a list of 10,000
# stored documents, several runs of several rounds each, then the instructions of one round
# under callgrind, which do not depend on the load of a shared machine.
#
#   bench/panel.sh [BUILD_DIR]     (default: build; build vellum_panel_bench there first)
#
# Environment: RUNS (default 3) of ROUNDS (default 7) rounds each.
set -eu
build=${1:-build}
runs=${RUNS:-3}
rounds=${ROUNDS:-7}
. "$(dirname "$0")/bench-tools.sh"
need_bench_tools valgrind
bench="$build/bin/vellum_panel_bench"
[ -x "$bench" ] || { echo "bench: build vellum_panel_bench in $build first" >&2; exit 1; }
for _ in $(seq "$runs"); do
    "$bench" "$rounds"
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/panel" "$bench" 1 \
    >/dev/null 2>&1
for dump in "$out"/panel.*; do
    awk '/^desc: Trigger: Client Request:/ {sub(/.*Request: /, ""); span=$0}
         /^totals:/ {printf "instructions, %s: %\047d\n", span, $2}' "$dump"
done
