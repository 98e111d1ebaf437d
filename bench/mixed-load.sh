#!/bin/sh
# Measures quillon-web's lantern status page while many lanternx status pages wait for their
# printers at the same time: the waiting pages must hold up neither the quick pages nor each
# other. Not a test: a measurement.
#
#   bench/mixed-load.sh [BUILD_DIR]     (default: build)
#
# Environment: SERVER_CORES (default 4) for quillon-web, pinned to the first cores; the clients
# run on the others. QUICK (default 64) lantern clients, WAITING (default 512) lanternx clients,
# of which SLOW (default 128) ask a printer that answers refreshes after SLOW_MS (default 8000).
# DURATION seconds (default 10).
set -eu

build=${1:-build}
cores=${SERVER_CORES:-4}
duration=${DURATION:-10}
quick=${QUICK:-64}
waiting=${WAITING:-512}
slow=${SLOW:-128}
slow_ms=${SLOW_MS:-8000}
total=$(nproc)
. "$(dirname "$0")/bench-tools.sh"
need_bench_tools wrk curl python3 taskset
[ -x "$build/bin/quillon-web" ] && [ -x "$build/bin/quillon-admin" ] || {
    echo "bench: build quillon-web and quillon-admin in $build first" >&2
    exit 1
}

work=$(mktemp -d)
web_pid=
cleanup() {
    [ -n "$web_pid" ] && kill "$web_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

admin() { "$build/bin/quillon-admin" --root "$work/root" "$@"; }
admin demo >/dev/null
encode() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1].encode("cp932")))' "$1"; }
# The demo's lanternx printer, and a second one of its model whose refreshes take long.
fast=$(encode "開発部 Scribeline 761N")
admin printer add "Slow 761N" --model "Scribeline 761N" >/dev/null
admin printer simulate "Slow 761N" --answer-delay "$slow_ms" >/dev/null
slow_printer=$(encode "Slow 761N")
first=$(encode "経理部 Scribeline 742V")

ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
taskset -c "0-$((cores - 1))" "$build/bin/quillon-web" --root "$work/root" --listen 127.0.0.1:0 \
    --threads "$cores" >"$work/web.out" 2>"$work/web.err" &
web_pid=$!
for _ in $(seq 100); do grep -q serving "$work/web.out" 2>/dev/null && break; sleep 0.05; done
url=$(sed -n 's/.*serving \(http:[^ ]*\).*/\1/p' "$work/web.out")
[ -n "$url" ] || { echo "bench: quillon-web did not start" >&2; cat "$work/web.err" >&2; exit 1; }
client_cpus="$cores-$((total - 1))"
[ "$total" -gt "$cores" ] || client_cpus="0-$((total - 1))"
# The quick clients get as many wrk threads as status-page.sh uses, so that wrk is not what
# they wait for; the waiting clients are idle most of the time and need few.
quick_threads=$((total > cores ? total - cores : total))
[ "$quick_threads" -gt 8 ] && quick_threads=8

run_wrk() { # threads connections seconds url output
    taskset -c "$client_cpus" wrk -t"$1" -c"$2" -d"$3s" --timeout 30s --latency "$4" >"$5" 2>&1
}
summary() { # label file
    awk -v label="$1" '/Requests\/sec/ {rps=$2} /requests in/ {n=$1}
         /Socket errors/ {err=$0} /Non-2xx/ {bad=$NF}
         $1=="50%" {p50=$2} $1=="99%" {p99=$2} $1=="Latency" && !lat {lat=1; max=$4}
         END {printf "%-28s %8s requests %10s req/s  p50 %8s  p99 %8s  max %8s  %s%s\n",
                     label, n, rps, p50, p99, max, (bad ? "non-2xx " bad " " : ""), err}' "$2"
}

echo "quillon-web on cpus 0-$((cores - 1)), clients on $client_cpus; $duration s"
run_wrk "$quick_threads" "$quick" "$duration" "${url}lantern.dll?PrinterInfo?$first" "$work/alone.txt"
summary "lantern alone ($quick)" "$work/alone.txt"
# The waiting clients start first and go on past the quick run, long enough for several
# answers of the slow printer.
long=$((duration + 4 + 2 * slow_ms / 1000))
run_wrk 4 "$((waiting - slow))" "$long" "${url}lanternx.dll?PrinterInfo?$fast" "$work/fast.txt" &
fast_pid=$!
run_wrk 4 "$slow" "$long" "${url}lanternx.dll?PrinterInfo?$slow_printer" "$work/slow.txt" &
slow_pid=$!
sleep 2
run_wrk "$quick_threads" "$quick" "$duration" "${url}lantern.dll?PrinterInfo?$first" "$work/mixed.txt"
wait "$fast_pid" "$slow_pid" || true
summary "lantern with waiters ($quick)" "$work/mixed.txt"
summary "lanternx ($((waiting - slow)))" "$work/fast.txt"
summary "lanternx slow printer ($slow)" "$work/slow.txt"
