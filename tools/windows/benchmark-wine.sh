#!/usr/bin/env bash
# The Wine part of tools/benchmark.sh: the Windows build updates fresh copies
# of an installation under Wine and Xvfb, answered with xdotool, timed from
# OK on the run-once warning to the start-up question.
#   tools/windows/benchmark-wine.sh WINDOWS_BUILD INSTALLATION RUNS [DURABLE_COPY_SECONDS]
# WINDOWS_BUILD holds the programs of the package (tools/windows/make-package.sh);
# INSTALLATION is a previous-version installation (made by tools/benchmark.sh).
# Prints the median (and its ratio to DURABLE_COPY_SECONDS when given) as a
# row of benchmark.sh's table. Work files and screenshots of a failure go to
# WINDOWS_BUILD/benchmark-wine. Exit code 1 when Wine cannot run the build
# or a run goes wrong.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -ge 3 ] || { echo "usage: $0 WINDOWS_BUILD INSTALLATION RUNS [DURABLE_COPY_SECONDS]" >&2; exit 2; }
windows_build=$(cd "$1" && pwd)
installation=$(cd "$2" && pwd)
runs=$3
durable=${4:-}
. "$here/wine-env.sh"
. "$here/xvfb.sh"
wine_choose

for program in updater/Renovex.exe desfaz/Desfaz.exe placeholder/LumitapeTemp.exe tools/expand/expand.exe; do
    [ -f "$windows_build/$program" ] || { echo "benchmark-wine: missing $windows_build/$program" >&2; exit 1; }
    bits=$(pe_bits "$windows_build/$program") || bits="?"
    [ "$bits" = "$WINE_BITS" ] || {
        echo "benchmark-wine: $windows_build/$program is a $bits-bit program; $WINE_BITS-bit Wine runs the $WINE_PRESET preset's" >&2
        exit 1
    }
done
for tool in xdotool Xvfb "$WINE" wineserver; do
    command -v "$tool" >/dev/null || { echo "benchmark-wine: $tool is missing" >&2; exit 1; }
done

artifacts="$windows_build/benchmark-wine"
rm -rf -- "$artifacts"
mkdir -p "$artifacts"
wine_env_setup "$artifacts/wine"
xvfb_start
renovex_pid=""
cleanup() {
    [ -z "$renovex_pid" ] || kill "$renovex_pid" 2>/dev/null || true
    wine_stop
    xvfb_stop
}
trap cleanup EXIT

fail() {
    import -window root "$artifacts/failure.png" 2>/dev/null || true
    echo "benchmark-wine: $* (screenshot and logs: $artifacts)" >&2
    exit 1
}

wine_boot || fail "Wine did not start ($WINE, $WINEARCH prefix)"
drive_c="$WINEPREFIX/drive_c"
[ -d "$drive_c" ] || fail "Wine could not make its prefix"
target="$drive_c/Arquivos de Programas/Lúmitape"
package="$drive_c/Pacote Atualização"
"$here/make-package.sh" "$windows_build" "$package" >/dev/null

window_id() { xdotool search --name "$1" 2>/dev/null | head -n 1 || true; }
# Waits for a window whose title matches; an error box or the program's end
# on the way fails the run.
wait_window() {  # PATTERN SECONDS
    local deadline=$((SECONDS + $2))
    while :; do
        window=$(window_id "$1")
        [ -z "$window" ] || return 0
        [ -z "$(window_id '^Erro$')" ] || fail "an error box appeared while waiting for \"$1\""
        kill -0 "$renovex_pid" 2>/dev/null || fail "Renovex ended while waiting for \"$1\""
        [ $SECONDS -lt $deadline ] || fail "no window \"$1\" within $2 s"
        sleep 0.02
    done
}
# As tools/windows/e2e-wine.sh answers: the focused box gets the key. A box
# still being mapped may refuse the focus once; its title finds it again.
answer() {  # PATTERN KEY
    local attempt
    for attempt in 1 2 3; do
        if timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null; then
            sleep 0.3
            timeout 10 xdotool key "$2" || fail "the key $2 did not reach the box \"$1\""
            return 0
        fi
        [ "$attempt" -eq 3 ] || { sleep 0.5; wait_window "$1" 10; }
    done
    fail "the box \"$1\" could not be given the focus"
}

now() { echo "$EPOCHREALTIME"; }
times=()
for run in $(seq "$runs"); do
    # A fresh installation, on the disk before the clock starts, and no
    # version recorded, so the run asks nothing before its warning.
    rm -rf -- "$target"
    mkdir -p "$(dirname "$target")"
    cp -r "$installation" "$target"
    sync -- "$target"/* "$target"
    "$WINE" reg delete 'HKLM\SOFTWARE\Norvel\Lumitape' /f >/dev/null 2>&1 || true

    (cd "$artifacts" && exec "$WINE" 'C:\Pacote Atualização\Renovex.exe' >"$artifacts/renovex.log" 2>&1) &
    renovex_pid=$!
    wait_window '^Atualização do Lumitape$' 120
    answer '^Atualização do Lumitape$' Return
    start=$(now)
    wait_window '^Lumitape$' 600
    end=$(now)
    answer '^Lumitape$' Return  # Yes, start with the computer
    wait_window '^Renovex$' 120
    answer '^Renovex$' Return
    code=0
    wait "$renovex_pid" || code=$?
    renovex_pid=""
    [ "$code" -eq 0 ] || fail "Renovex ended with code $code"
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
    echo "wine run $run: ${times[-1]} s" >&2
done

median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
ratio=""
if [ -n "$durable" ]; then
    ratio=$(awk -v a="$median" -v b="$durable" 'BEGIN { if (b > 0) printf "%.1fx the durable copy", a / b }')
fi
echo "| Windows build under Wine, OK on the warning to the start-up question | $median s | $ratio |"
