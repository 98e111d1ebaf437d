#!/bin/sh
# Measures quillon-web serving a live status page against nginx serving the same bytes as a
# static file, on loopback with wrk, at 1, 16 and 64 connections. Not a test: a measurement.
#
#   bench/status-page.sh [BUILD_DIR]     (default: build)
#
# Environment: SERVER_CORES (default 4) cores for each server in turn, pinned to the first
# SERVER_CORES cores; wrk runs on the cores after them when there are any. DURATION seconds per
# run (default 10); REPEAT (default 1) runs of each, the best kept. PERF=1 also records quillon-web with perf during a 64-connection run and
# prints where its time goes. PAGE=lantern.dll?SendingJob (or another command) measures another
# page of the first demo printer.
set -eu

build=${1:-build}
cores=${SERVER_CORES:-4}
duration=${DURATION:-10}
total=$(nproc)
. "$(dirname "$0")/bench-tools.sh"
need_bench_tools wrk nginx curl python3 taskset
[ "${PERF:-0}" = 1 ] && need_bench_tools perf
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$build/bin/quillon-web" ] && [ -x "$build/bin/quillon-admin" ] || {
    echo "bench: build quillon-web and quillon-admin in $build first" >&2
    exit 1
}

work=$(mktemp -d)
web_pid=
nginx_pid=
cleanup() {
    [ -n "$web_pid" ] && kill "$web_pid" 2>/dev/null || true
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

server_cpus="0-$((cores - 1))"
if [ "$total" -gt "$cores" ]; then
    client_cpus="$cores-$((total - 1))"
    client_threads=$((total - cores))
else
    client_cpus="0-$((total - 1))"
    client_threads=$total
fi
[ "$client_threads" -gt 8 ] && client_threads=8

"$build/bin/quillon-admin" --root "$work/root" demo >/dev/null
# The first demo printer, URL-encoded as a browser sends it (its name is Shift-JIS).
printer=$(python3 -c 'import urllib.parse; print(urllib.parse.quote("経理部 Scribeline 742V".encode("cp932")))')

taskset -c "$server_cpus" "$build/bin/quillon-web" --root "$work/root" --listen 127.0.0.1:0 \
    --threads "$cores" >"$work/web.out" 2>"$work/web.err" &
web_pid=$!
for _ in $(seq 100); do grep -q serving "$work/web.out" 2>/dev/null && break; sleep 0.05; done
web_url=$(sed -n 's/.*serving \(http:[^ ]*\).*/\1/p' "$work/web.out")
[ -n "$web_url" ] || { echo "bench: quillon-web did not start" >&2; cat "$work/web.err" >&2; exit 1; }
page_url="${web_url}${PAGE:-lantern.dll?PrinterInfo}?$printer"

mkdir -p "$work/html"
curl -sf -o "$work/html/status.html" "$page_url"
# nginx workers may run as another user.
chmod a+rx "$work" "$work/html"
chmod a+r "$work/html/status.html"
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$work/nginx.conf" <<CONF
worker_processes $cores;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx.err;
events { worker_connections 1024; }
http {
    access_log off;
    types { text/html html; }
    charset Shift_JIS;
    server {
        listen 127.0.0.1:$nginx_port reuseport;
        root $work/html;
        location / { add_header Expires "Thu, 01 Dec 1994 16:00:00 GMT"; add_header Pragma no-cache; }
    }
}
CONF
taskset -c "$server_cpus" "$nginx_bin" -c "$work/nginx.conf" -p "$work" 2>>"$work/nginx.err" &
nginx_pid=$!
sleep 0.5
curl -sf -o /dev/null "http://127.0.0.1:$nginx_port/status.html" || {
    echo "bench: nginx did not start" >&2; cat "$work/nginx.err" >&2; exit 1; }

# One wrk run: prints "requests/s p99-ms".
measure() {
    url=$1; connections=$2
    threads=$client_threads
    [ "$threads" -gt "$connections" ] && threads=$connections
    taskset -c "$client_cpus" wrk -t"$threads" -c"$connections" -d"${duration}s" --latency "$url" |
        awk '/Requests\/sec/ {rps=$2}
             $1=="99%" {v=$2; if (v ~ /us$/) {sub("us","",v); v/=1000} else if (v ~ /ms$/) {sub("ms","",v)} else if (v ~ /s$/) {sub("s","",v); v*=1000}; p99=v}
             END {printf "%.0f %.3f\n", rps, p99}'
}

bytes=$(wc -c <"$work/html/status.html")
echo "status page: $bytes bytes; servers on cpus $server_cpus ($cores each), wrk on cpus $client_cpus"
printf '%-6s %14s %10s %14s %10s %8s\n' conns "quillon rps" "p99 ms" "nginx rps" "p99 ms" ratio
# The best of REPEAT runs of each, taken in turn, so that both meet the same moments of a
# machine others use too.
best() { # lines "requests/s p99-ms" on stdin: the one of most requests
    awk 'BEGIN {best = -1} $1 > best {best = $1; line = $0} END {print line}'
}
repeat=${REPEAT:-1}
for c in 1 16 64; do
    : >"$work/q.txt"
    : >"$work/n.txt"
    for _ in $(seq "$repeat"); do
        measure "$page_url" "$c" >>"$work/q.txt"
        measure "http://127.0.0.1:$nginx_port/status.html" "$c" >>"$work/n.txt"
    done
    set -- $(best <"$work/q.txt"); q_rps=$1; q_p99=$2
    set -- $(best <"$work/n.txt"); n_rps=$1; n_p99=$2
    ratio=$(awk -v a="$q_rps" -v b="$n_rps" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
    printf '%-6s %14s %10s %14s %10s %8s\n' "$c" "$q_rps" "$q_p99" "$n_rps" "$n_p99" "$ratio"
done

if [ "${PERF:-0}" = 1 ]; then
    echo "perf: quillon-web at 64 connections"
    taskset -c "$client_cpus" wrk -t"$client_threads" -c64 -d"$((duration + 2))s" "$page_url" >/dev/null &
    wrk_pid=$!
    sleep 1
    perf record -q -e cpu-clock -g -p "$web_pid" -o "$work/perf.data" -- sleep "$duration" 2>/dev/null
    wait "$wrk_pid" || true
    perf report -i "$work/perf.data" --no-children --stdio --sort dso -g none 2>/dev/null |
        grep -E '^ +[0-9]' | head -8
    perf report -i "$work/perf.data" --no-children --stdio --sort dso,sym -g none 2>/dev/null |
        grep -E '^ +[0-9]' | head -25 | cut -c1-160
fi
