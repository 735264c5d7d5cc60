#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer + UndefinedBehavior-
# Sanitizer) and runs each one over a corpus kept between runs, seeded from
# the real files in fuzz/corpus/<kind>. Prints a table: executions, coverage
# (edges and features), corpus size and findings (inputs that crashed, kept
# in fuzz-build/findings/<target>/).
#
#   fuzz/run.sh [--time SECONDS] [--runs N] [--parallel P] [TARGET...]
#
# Each target stops at --runs executions (10 million by default) or after
# --time seconds (7200 by default), whichever comes first; --parallel runs
# that many targets at once. Without TARGET names every target runs.
# Executions and seconds add up over runs on the kept corpus (fuzz-build/
# ledger.tsv: target, executions, when, seconds): a target that has reached
# --runs or --time in all is passed over, and one that has not runs only for
# what it still lacks.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOCORA_FUZZ_BUILD:-$root/fuzz-build}"
seconds=7200
runs=10000000
parallel=1
targets=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz/run.sh: unknown option $1" >&2; exit 64 ;;
    *) targets+=("$1"); shift ;;
    esac
done

# Target and the seed folder it starts from.
declare -A seeds=(
    [fuzz_vrd_reader]=vrd [fuzz_wave]=wave [fuzz_midi_file]=midi [fuzz_midi_import]=midi
    [fuzz_lrc_import]=lrc [fuzz_kok_import]=kok [fuzz_jpeg_reader]=jpeg [fuzz_png_reader]=png
    [fuzz_gif_reader]=gif [fuzz_bmp_reader]=bmp [fuzz_ico_reader]=ico [fuzz_language_file]=language
    [fuzz_playlist]=playlist [fuzz_crash_record]=crash [fuzz_remote_message]=message
    [fuzz_code_journal]=journal
)
if [[ ${#targets[@]} -eq 0 ]]; then
    mapfile -t targets < <(printf '%s\n' "${!seeds[@]}" | sort)
fi
for t in "${targets[@]}"; do
    [[ -n "${seeds[$t]:-}" ]] || { echo "fuzz/run.sh: no such target $t" >&2; exit 64; }
done

if [[ ! -f "$build/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCORA_FUZZ=ON >/dev/null
fi
ninja -C "$build" "${targets[@]}"

ledger="$build/ledger.tsv"
# Executions of a target over every run so far.
executed() {
    awk -v t="$1" '$1 == t { n += $2 } END { print n + 0 }' "$ledger" 2>/dev/null || echo 0
}
# Seconds it ran over every run so far (rows from before the ledger kept
# them count as none).
spent() {
    awk -v t="$1" '$1 == t { n += $4 } END { print n + 0 }' "$ledger" 2>/dev/null || echo 0
}

run_one() {
    local target="$1" kept="$build/corpus/$1" found="$build/findings/$1" log="$build/logs/$1.log"
    mkdir -p "$kept" "$found" "$build/logs"
    local left=$((runs - $(executed "$target"))) time_left=$((seconds - $(spent "$target")))
    if ((left <= 0 || time_left <= 0)); then
        : >"$log"
        return
    fi
    cp -n "$root/fuzz/corpus/${seeds[$target]}"/* "$kept"/ 2>/dev/null || true
    # A finding ends the run; the table says so and the input is in $found.
    local started=$SECONDS
    "$build/bin/$target" "$kept" -runs="$left" -max_total_time="$time_left" -print_final_stats=1 \
        -artifact_prefix="$found/" -close_fd_mask=3 >"$log" 2>&1 || true
    local done
    done=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
    printf '%s\t%s\t%s\t%s\n' "$target" "${done:-0}" "$(date -u +%FT%TZ)" $((SECONDS - started)) >>"$ledger"
}
# Readers that take a file name get each input through a file; on a disk
# each rewrite costs a block discard, in memory it costs nothing.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
export -f run_one executed spent
export ledger
export build root runs seconds
export SEEDS_DECL="$(declare -p seeds)"
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'eval "$SEEDS_DECL"; run_one {}'

printf '\n%-22s %12s %12s %8s %8s %10s %8s %9s %6s\n' target 'this run' 'all runs' seconds edges features corpus findings slow
for t in "${targets[@]}"; do
    log="$build/logs/$t.log"
    execs=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
    last=$(grep -aE '^#[0-9]+' "$log" | tail -1)
    edges=$(grep -o 'cov: [0-9]*' <<<"$last" | awk '{print $2}')
    features=$(grep -o 'ft: [0-9]*' <<<"$last" | awk '{print $2}')
    corpus=$(ls "$build/corpus/$t" | wc -l)
    # Crashes, leaks, time-outs and memory blow-ups; inputs that were only
    # slow (often a machine busy with other work) are counted apart.
    findings=$(find "$build/findings/$t" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' | wc -l)
    slow=$(find "$build/findings/$t" -name 'slow-unit-*' | wc -l)
    printf '%-22s %12s %12s %8s %8s %10s %8s %9s %6s\n' "$t" "${execs:-0}" "$(executed "$t")" "$(spent "$t")" "${edges:-?}" "${features:-?}" \
        "$corpus" "$findings" "$slow"
done
