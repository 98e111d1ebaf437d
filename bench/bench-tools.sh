# Sourced by the bench scripts: installs the Debian packages a measurement needs when they are
# missing. Benches only; the build and the tests never need these.

# need_bench_tools TOOL...: each tool on PATH (or in /usr/sbin) afterwards, or the bench ends.
need_bench_tools() {
    missing=
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] || missing="$missing $tool"
    done
    [ -z "$missing" ] && return 0
    packages=
    for tool in $missing; do
        case $tool in
        nginx) packages="$packages nginx-light" ;;
        perf) packages="$packages linux-perf" ;;
        taskset) packages="$packages util-linux" ;;
        *) packages="$packages $tool" ;;
        esac
    done
    sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "bench: installing$packages" >&2
    # nginx-light's package scripts start a system nginx; the benches run their own.
    if ! { $sudo apt-get install -y -q --no-install-recommends $packages >/dev/null 2>&1 ||
           { $sudo apt-get update -q >/dev/null 2>&1 &&
             $sudo apt-get install -y -q --no-install-recommends $packages >/dev/null 2>&1; }; }; then
        echo "bench: could not install$packages" >&2
        exit 1
    fi
    command -v systemctl >/dev/null 2>&1 && $sudo systemctl stop nginx >/dev/null 2>&1 || true
    [ -f /run/nginx.pid ] && $sudo kill "$(cat /run/nginx.pid)" 2>/dev/null || true
    return 0
}
