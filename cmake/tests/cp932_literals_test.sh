#!/usr/bin/env bash
# cp932_literals_test.sh <script> <c++ compiler> [source...]: compiles each source (the fixture
# by default) with -fexec-charset=CP932 and its rewritten copy without, and compares the
# assembly: the rewriting must give the very bytes the compiler's own conversion gives.
set -euo pipefail
script=$1 compiler=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/cp932_literals_fixture.cpp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for source in "$@"; do
    python3 "$script" --source-root "$(dirname "$source")" --output-root "$work/copy" "$source"
    copy=$work/copy/$(basename "$source")
    "$compiler" -std=c++20 -S -o "$work/expected.s" -fexec-charset=CP932 "$source"
    "$compiler" -std=c++20 -S -o "$work/actual.s" "$copy"
    if ! diff <(grep -v '^\s*\.file' "$work/expected.s") <(grep -v '^\s*\.file' "$work/actual.s"); then
        echo "FAIL $source: the copy compiles to other bytes"
        status=1
    fi
done
exit $status
