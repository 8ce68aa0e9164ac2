#!/usr/bin/env bash
# The PSK receiver's golden corpus (bench/psk_golden): every column run side by side and its
# channels' block-by-block traces compared with tests/data/psk_golden (check), or written there
# anew (record, after a change of behaviour meant as such).
#   scripts/psk_golden.sh record|check [COLUMN ...]
# BUILD (default build-rel, a Release build) holds bench_psk_golden; JOBS (default 3) columns at once.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-}
if [[ $what != record && $what != check ]]; then
    echo "usage: scripts/psk_golden.sh record|check [COLUMN ...]" >&2
    exit 2
fi
shift
build=${BUILD:-build-rel}
bin=$build/bin/bench_psk_golden
if [[ ! -x $bin ]]; then
    echo "no $bin: build it first (ninja -C $build bench_psk_golden)" >&2
    exit 2
fi
columns=("$@")
if ((${#columns[@]} == 0)); then
    # The longest first, so that the side-by-side runs end together.
    columns=(qso-b qso-q flows-b flows-q crowded qsotable peer white fading drift noise quick)
fi
dir=tests/data/psk_golden
mkdir -p "$dir"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
printf '%s\n' "${columns[@]}" |
    xargs -P "${JOBS:-3}" -I{} sh -c "'$bin' $what {} '$dir' > '$logs/{}.out' 2> '$logs/{}.err'; echo \$? > '$logs/{}.rc'"
for c in "${columns[@]}"; do
    cat "$logs/$c.out"
    rc=$(cat "$logs/$c.rc" 2>/dev/null || echo 1)
    if [[ $rc != 0 ]]; then
        status=1
        [[ -s $logs/$c.out ]] || tail -5 "$logs/$c.err"
    fi
done
if ((status == 0)); then
    echo "psk_golden: $what done, ${#columns[@]} columns"
else
    echo "psk_golden: $what found differences (above)"
fi
exit $status
