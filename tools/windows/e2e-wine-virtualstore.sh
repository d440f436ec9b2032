#!/usr/bin/env bash
# End-to-end run of the Windows programs under Wine on an installation as the
# store's program leaves it on Windows with user account control: the data
# files it wrote since the installation live in the user's VirtualStore
# (%LOCALAPPDATA%\VirtualStore\Arquivos de Programas\Lúmitape), the folder
# holds the copies of the day it was installed, and the virtualized registry
# key (HKCU\Software\Classes\VirtualStore\MACHINE\SOFTWARE\Norvel\Lumitape)
# the version the program reads. Wine does not redirect, so the files are put
# there by hand; Renovex looks there whatever the folder.
# After the update, what the store's program sees (the VirtualStore copy
# where there is one, else the folder's file) must be byte for byte what the
# native build makes of the live data; no live or stale file may be lost;
# both version values must read 1.2.1. Desfaz must give back the folder and
# the VirtualStore byte for byte, and both version values. Last, the live
# data kept in the folder without a VirtualStore must update to the same
# files, as they always did.
#   tools/windows/e2e-wine-virtualstore.sh [WINDOWS_BUILD] [NATIVE_BUILD]
# WINDOWS_BUILD: the build the chosen Wine runs (default build/windows or
# build/windows64, as wine-env.sh decides); NATIVE_BUILD: a native build
# (default build/release) for the sample generator and the reference.
# Prints "e2e-wine-virtualstore: PASS" or "e2e-wine-virtualstore: FAIL:
# <reason>" last; exit code 0 on pass.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
absolute() { case $1 in /*) echo "$1" ;; *) echo "$source_dir/$1" ;; esac; }
. "$here/wine-env.sh"
. "$here/xvfb.sh"
export RENOVEX_WINE_LOCALE=${RENOVEX_WINE_LOCALE:-$wine_store_locale}
wine_choose
windows_build=$(absolute "${1:-build/$WINE_PRESET}")
native_build=$(absolute "${2:-build/release}")
name=e2e-wine-virtualstore
artifacts="$windows_build/$name"
work="$artifacts/work"

[ -f "$windows_build/CMakeCache.txt" ] || cmake --preset "$WINE_PRESET" -S "$source_dir" -B "$windows_build" >/dev/null
cmake --build "$windows_build" --target Renovex Desfaz LumitapeTemp renovex_expand -j2 >/dev/null
[ -f "$native_build/CMakeCache.txt" ] || cmake --preset release -S "$source_dir" -B "$native_build" >/dev/null
cmake --build "$native_build" --target Renovex Desfaz LumitapeTemp make-sample-installation renovex_expand -j2 >/dev/null

rm -rf "$artifacts"
mkdir -p "$work"
wine_env_setup "$artifacts/wine"
xvfb_start
program_pids=()
cleanup() {
    local pid
    for pid in "${program_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wine_stop
    xvfb_stop
}
trap cleanup EXIT

fail() {
    import -window root "$artifacts/failure.png" 2>/dev/null || true
    echo "$name: FAIL: $*"
    echo "(logs: $artifacts)"
    exit 1
}
check() {  # check COMMAND... -- REASON
    local reason=${*: -1}
    "${@:1:$#-2}" || fail "$reason"
}
start_program() {  # NAME WINDOWS_PATH
    local program=$1
    shift
    rm -f "$work/$program.status"
    (
        cd "$work"
        code=0
        "$WINE" "$@" >"$work/$program.log" 2>&1 || code=$?
        echo "$code" >"$work/$program.status"
    ) &
    program_pids+=($!)
}
program_status() { cat "$work/$1.status" 2>/dev/null || true; }
wait_end() {  # NAME
    local deadline=$((SECONDS + 120))
    while [ -z "$(program_status "$1")" ]; do
        [ $SECONDS -lt $deadline ] || fail "$1 did not end"
        sleep 0.2
    done
}
window_id() { xdotool search --name "$1" 2>/dev/null | head -n 1 || true; }
wait_window() {  # NAME PATTERN [PREVIOUS]
    local deadline=$((SECONDS + 180))
    while :; do
        window=$(window_id "$2")
        [ -z "$window" ] || [ "$window" = "${3:-}" ] || return 0
        [ -z "$(window_id '^Erro$')" ] || fail "an error box appeared while waiting for \"$2\""
        [ -z "$(program_status "$1")" ] || fail "$1 ended while waiting for \"$2\""
        [ $SECONDS -lt $deadline ] || fail "no window \"$2\""
        sleep 0.1
    done
}
answer() {  # WINDOW-ID KEY...
    local id=$1
    shift
    local tries=0
    # A box found before it is mapped cannot take the focus yet.
    until timeout 10 xdotool windowfocus --sync "$id" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 10 ] || fail "the box $id could not be given the focus"
        sleep 0.5
    done
    sleep 0.3
    timeout 10 xdotool key --delay 120 "$@" || fail "the keys $* did not reach the box"
}
# The text of "Versão" in a key as Wine saved it on stopping: a string, or
# its UTF-16 units (hex(1)) when written without a terminator, as Renovex
# and the store's program write it (reg export would drop its last character).
saved_version() {  # HIVE-FILE KEY-AS-SAVED
    local value
    value=$(grep -i -A10 -F "[$2]" "$WINEPREFIX/$1" | sed -n 's/^"Vers\\xe3o"=//p' | head -n 1)
    case $value in
    '"'*'"')
        value=${value#\"}
        echo "${value%\"}"
        ;;
    hex\(1\):*) printf '%b\n' "$(sed -E 's/([0-9a-f]{2}),00(,|$)/\\x\1/g' <<<"${value#hex(1):}")" ;;
    esac
}
machine_version() { saved_version system.reg 'Software\\Norvel\\Lumitape'; }
virtual_version() { saved_version user.reg 'Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Norvel\\Lumitape'; }

wine_boot || fail "Wine did not start ($WINE, $WINEARCH prefix)"
drive_c="$WINEPREFIX/drive_c"
installation="$drive_c/Arquivos de Programas/Lúmitape"
package="$drive_c/Pacote Atualização"
local_app_data=$("$WINE" cmd /c echo '%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
store_unix=$("$WINE" winepath -u "$local_app_data\\VirtualStore\\Arquivos de Programas\\Lúmitape" 2>/dev/null | tr -d '\r')
[ -n "$local_app_data" ] && [ -n "$store_unix" ] || fail "the user's LOCALAPPDATA could not be had from Wine"
echo "$name: VirtualStore $local_app_data\\VirtualStore\\Arquivos de Programas\\Lúmitape"

# The installation of the day it was installed, and the data the store has
# worked with since (other records, other free texts).
stale="$work/stale" live="$work/live"
"$native_build/tools/make-sample-installation" --folder "$stale" --seed 3 --records 40 >/dev/null
"$native_build/tools/make-sample-installation" --folder "$live" --seed 7 --records 400 >/dev/null
virtualized="Lumitape.ini DadosCli.lpd DadosDep.lpd DadosFit.lpd FitaSelo.lpd DadosFrn.lpd DadosLoc.lpd Caixa.lpd"
mkdir -p "$(dirname "$installation")" "$store_unix"
cp -a "$stale" "$installation"
for file in $virtualized; do cp "$live/$file" "$store_unix/$file"; done
folder_before="$work/folder-before" store_before="$work/store-before"
cp -a "$installation" "$folder_before"
cp -a "$store_unix" "$store_before"
"$here/make-package.sh" "$windows_build" "$package"

machine_key='HKLM\SOFTWARE\Norvel\Lumitape'
virtual_key='HKCU\Software\Classes\VirtualStore\MACHINE\SOFTWARE\Norvel\Lumitape'
"$WINE" reg add "$machine_key" /v 'Versão' /d 1.0.5 /f >/dev/null 2>&1 || fail "no version in $machine_key"
"$WINE" reg add "$virtual_key" /v 'Versão' /d 1.1.0 /f >/dev/null 2>&1 || fail "no version in $virtual_key"
wine_stop
machine_before=$(machine_version) virtual_before=$(virtual_version)
[ "$machine_before" = 1.0.5 ] && [ "$virtual_before" = 1.1.0 ] ||
    fail "the versions before the update read \"$machine_before\" and \"$virtual_before\""
wine_boot || fail "Wine did not start again"

# ---- the reference: the native build's update of what the program sees ----
reference="$work/reference"
mkdir -p "$reference"
cp -a "$installation/." "$reference/"
for file in $virtualized; do cp "$live/$file" "$reference/$file"; done
tools/make-package.sh "$native_build" "$work/native-package" >/dev/null
printf '\n%s\ns\n\n' "$reference" |
    XDG_CONFIG_HOME="$work/native-config" "$work/native-package/Renovex" >"$work/native.log" 2>&1 ||
    fail "the native update of the live data failed: $(tail -n 3 "$work/native.log")"

# What the store's program sees: each VirtualStore copy over the folder's file.
seen_view() {  # TARGET
    rm -rf "$1"
    mkdir -p "$1"
    cp -a "$installation/." "$1/"
    local file
    for file in "$store_unix"/*; do
        [ -e "$file" ] || continue
        case $file in *.virtual-ant) continue ;; esac
        cp "$file" "$1/"
    done
    rm -f "$1"/*.pasta-ant
}
# The data files of the update; the program file is each build's own.
compare_data() {  # FOUND WHAT
    local file
    for file in "$reference"/*.lpd "$reference"/*.ant "$reference/Lumitape.ini" "$reference/Lumitape110.bin" \
        "$reference/Config.ini"; do
        cmp -s "$file" "$1/$(basename "$file")" || fail "$2: $(basename "$file") is not the native update's"
    done
}

run_update() {  # NAME EXPECT_VIRTUALSTORE_BOX
    start_program "$1" 'C:\Pacote Atualização\Renovex.exe'
    wait_window "$1" '^Atualização do Lumitape$'
    local warning=$window
    answer "$window" Return
    if [ "$2" = yes ]; then
        wait_window "$1" '^Atualização do Lumitape$' "$warning"
        answer "$window" Return  # OK: the VirtualStore's files are the store's data
    fi
    wait_window "$1" '^Lumitape$'
    # Não to the start-up shortcut: the next Wine session would start the
    # installed program, which holds its file against the way back.
    answer "$window" Tab space
    wait_window "$1" '^Renovex$'
    answer "$window" Return
    wait_end "$1"
    check [ "$(program_status "$1")" = 0 ] -- "$1 ended with code $(program_status "$1")"
}

# ---- the update ----
run_update renovex yes
record="$installation/Renovex.log"
check grep -q '^virtualstore pasta=' "$record" -- "the record names no VirtualStore"
check grep -q '^feito virtualstore-fim ' "$record" -- "the VirtualStore's copies were not put aside"
seen_view "$work/seen"
compare_data "$work/seen" "what the store's program sees"
for file in $virtualized; do
    check cmp -s "$store_unix/$file.virtual-ant" "$live/$file" -- "$file: the live data are not kept as $file.virtual-ant"
    check [ ! -e "$store_unix/$file" ] -- "$file: a VirtualStore copy still hides the converted file"
    [ "$file" = Lumitape.ini ] || [ -e "$stale/$file" ] || continue
    check cmp -s "$installation/$file.pasta-ant" "$stale/$file" -- "$file: the folder's copy is not kept as $file.pasta-ant"
done
wine_stop
check [ "$(machine_version)" = 1.2.1 ] -- "the machine's version reads \"$(machine_version)\", not 1.2.1"
check [ "$(virtual_version)" = 1.2.1 ] -- "the virtualized version reads \"$(virtual_version)\", not 1.2.1"
wine_boot || fail "Wine did not start again for the way back"
echo "$name: the update converted the VirtualStore's data, as the native build does"

# ---- the way back ----
start_program wayback 'C:\Pacote Atualização\Desfaz.exe'
wait_window wayback '^Desfazer a atualização do Lumitape$'
question=$window
answer "$window" shift+Tab space  # Sim (Não is the default)
wait_window wayback '^Desfazer a atualização do Lumitape$' "$question"
answer "$window" Return
wait_end wayback
check [ "$(program_status wayback)" = 0 ] -- "Desfaz ended with code $(program_status wayback)"
check diff -r -q --exclude=Renovex.desfeito.log "$folder_before" "$installation" -- \
    "the way back did not give the folder back: $(diff -r -q --exclude=Renovex.desfeito.log "$folder_before" "$installation" | head -n 5)"
check diff -r -q "$store_before" "$store_unix" -- \
    "the way back did not give the VirtualStore back: $(diff -r -q "$store_before" "$store_unix" | head -n 5)"
wine_stop
check [ "$(machine_version)" = "$machine_before" ] -- "the machine's version reads \"$(machine_version)\", not $machine_before again"
check [ "$(virtual_version)" = "$virtual_before" ] -- "the virtualized version reads \"$(virtual_version)\", not $virtual_before again"
wine_boot || fail "Wine did not start again for the plain update"
echo "$name: Desfaz gave back the folder, the VirtualStore and both versions"

# ---- the same live data without a VirtualStore: updated as always ----
rm -rf "$store_unix" "$installation"
cp -a "$stale" "$installation"
for file in $virtualized; do cp "$live/$file" "$installation/$file"; done
"$WINE" reg delete "$virtual_key" /f >/dev/null 2>&1 || true
run_update plain no
check [ -z "$(grep -E '^(virtual|operador)' "$installation/Renovex.log" || true)" ] -- "the record of a plain update speaks of a VirtualStore"
compare_data "$installation" "the update without a VirtualStore"

wine_stop
echo "$name: PASS"
