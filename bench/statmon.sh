#!/bin/sh
# Measures a status-manager session (open, read of one item, close) on 1 and 4 threads, pinned,
# several times over; the best of each is the figure (other work on the machine only slows).
#
#   bench/statmon.sh [BUILD_DIR]     (default: build)
#
# Environment: CPUS (default 8-11) the cores to pin to, ITERATIONS (default 500000) per thread,
# REPEAT (default 5).
set -eu
build=${1:-build}
cpus=${CPUS:-8-11}
iterations=${ITERATIONS:-500000}
repeat=${REPEAT:-5}
. "$(dirname "$0")/bench-tools.sh"
need_bench_tools taskset
[ -x "$build/bin/statmon_bench" ] || { echo "bench: build statmon_bench in $build first" >&2; exit 1; }
for threads in 1 4; do
    for _ in $(seq "$repeat"); do
        taskset -c "$cpus" "$build/bin/statmon_bench" "$iterations" "$threads"
    done | sort -t'(' -k2 -n -r | awk -v t="$threads" '
        {rate=$0; sub(/.*\(/, "", rate); sub(/ per second.*/, "", rate); if (rate > best) {best=rate; line=$0}}
        END {print "best of runs: " line}'
done
