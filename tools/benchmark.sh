#!/usr/bin/env bash
# How long a whole update takes against a durable copy of the same folder.
#   tools/benchmark.sh [--quick] [--runs N] [--records N] [--build DIR] [--wine WINDOWS_BUILD]
# Makes a previous-version installation once (fixed seed; by default the
# largest the formats allow, 32,767 records in each many-record file) and the
# update package, then runs, side by side and the given number of times:
#   - cp -r of the installation folder, then a sync of the copied files and
#     the folder (the durable copy the update is compared with);
#   - Renovex on a fresh copy of the folder (made and synced untimed), with
#     its answers piped: OK to the warning, the folder to the chooser, Sim to
#     the start-up question, OK to the end.
# Every run must end with code 0 and give the files of the first run. Prints
# the medians, the update's ratio to the copies and the update's peak
# resident memory. With --wine, the Windows build runs under Wine as well
# (tools/windows/benchmark-wine.sh), timed from OK on the warning to the
# start-up question.
# --quick: 200 records, one run; shows that the benchmark works (CI).
# BUILD: a native build (default build/release, configured and built here
# when needed). Work files go to BUILD/benchmark.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
absolute() { case $1 in /*) echo "$1" ;; *) echo "$source_dir/$1" ;; esac; }

runs=5
records=32767
build=build/release
windows_build=""
while [ $# -gt 0 ]; do
    case $1 in
    --quick) records=200 runs=1 ;;
    --runs) runs=$2; shift ;;
    --records) records=$2; shift ;;
    --build) build=$2; shift ;;
    --wine) windows_build=$2; shift ;;
    *) echo "usage: $0 [--quick] [--runs N] [--records N] [--build DIR] [--wine WINDOWS_BUILD]" >&2; exit 2 ;;
    esac
    shift
done
build=$(absolute "$build")
[ "$runs" -ge 1 ] || { echo "benchmark: --runs must be at least 1" >&2; exit 2; }
seed=2001
work="$build/benchmark"

# ---- the programs, the installation and the package ----
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset release -S "$source_dir" -B "$build" >/dev/null
fi
cmake --build "$build" --target Renovex Desfaz LumitapeTemp renovex_expand make-sample-installation -j2 >/dev/null
rm -rf -- "$work"
mkdir -p "$work"
installation="$work/installation"
"$build/tools/make-sample-installation" --folder "$installation" --seed "$seed" --records "$records" >/dev/null
"$source_dir/tools/make-package.sh" "$build" "$work/package" >/dev/null

now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A copy whose files and folder entries are on the disk.
durable_copy() {  # FROM TO
    cp -r "$1" "$2"
    sync -- "$2"/* "$2"
}

# The update of one fresh copy; its time lands in $update_time, its peak
# resident memory (KB) in $update_rss.
run_update() {  # FOLDER
    local folder=$1 config="$work/config" start end code=0
    rm -rf -- "$folder" "$config"
    durable_copy "$installation" "$folder"
    # /usr/bin/time gives the peak resident memory (its own start-up is
    # counted in the time, a millisecond or so).
    local measure=()
    [ ! -x /usr/bin/time ] || measure=(/usr/bin/time -f %M -o "$work/rss")
    echo 0 >"$work/rss"
    start=$(now)
    (cd "$work/package" &&
        printf '\n%s\ns\n\n' "$folder" |
        XDG_CONFIG_HOME="$config" "${measure[@]}" ./Renovex >"$work/update.out" 2>&1) || code=$?
    end=$(now)
    if [ "$code" -ne 0 ]; then
        tail -n 20 "$work/update.out" >&2
        echo "benchmark: Renovex ended with code $code (output: $work/update.out)" >&2
        exit 1
    fi
    update_time=$(elapsed "$start" "$end")
    update_rss=$(tail -n 1 "$work/rss")
}

# Every run must give the files of the first one (the run record aside).
same_files() {  # FOLDER REFERENCE
    local name
    for path in "$2"/*; do
        name=${path##*/}
        [ "$name" = Renovex.log ] && continue
        cmp -s "$path" "$1/$name" || { echo "benchmark: $name differs from the first run's" >&2; return 1; }
    done
    [ "$(find "$1" -mindepth 1 | wc -l)" = "$(find "$2" -mindepth 1 | wc -l)" ] ||
        { echo "benchmark: the runs left different files" >&2; return 1; }
}

copies=() durables=() updates=() peak_rss=0
for run in $(seq "$runs"); do
    rm -rf -- "$work/copy"
    start=$(now)
    cp -r "$installation" "$work/copy"
    copied=$(now)
    sync -- "$work/copy"/* "$work/copy"
    synced=$(now)
    copies+=("$(elapsed "$start" "$copied")")
    durables+=("$(elapsed "$start" "$synced")")

    run_update "$work/updated"
    updates+=("$update_time")
    [ "$update_rss" -le "$peak_rss" ] || peak_rss=$update_rss
    if [ "$run" -eq 1 ]; then
        rm -rf -- "$work/first"
        mv "$work/updated" "$work/first"
    else
        same_files "$work/updated" "$work/first"
    fi
    echo "run $run: cp -r ${copies[-1]} s, durable copy ${durables[-1]} s, update $update_time s" >&2
done

copy=$(median "${copies[@]}")
durable=$(median "${durables[@]}")
update=$(median "${updates[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }
megabytes=$(du -sm "$installation" | cut -f1)

echo
echo "Renovex benchmark: $records records per many-record file (${megabytes} MB), seed $seed, median of $runs run(s)"
echo "| run | median | ratio |"
echo "|---|---|---|"
echo "| cp -r of the installation folder | $copy s | |"
echo "| durable copy (cp -r, sync of the files and the folder) | $durable s | |"
echo "| native update, answers piped | $update s | $(ratio "$update" "$durable")x the durable copy, $(ratio "$update" "$copy")x cp -r |"
if [ -x /usr/bin/time ]; then
    echo "| native update, peak resident memory | $(awk -v k="$peak_rss" 'BEGIN { printf "%.1f", k / 1024 }') MB | |"
else
    echo "| native update, peak resident memory | not measured: /usr/bin/time is missing (package time) | |"
fi

if [ -n "$windows_build" ]; then
    if ! "$source_dir/tools/windows/benchmark-wine.sh" "$(absolute "$windows_build")" "$installation" "$runs" \
        "$durable"; then
        echo "benchmark: the Wine runs failed (see above); the native figures stand" >&2
        exit 1
    fi
fi
