#!/usr/bin/env bash
# End-to-end runs of the Windows programs under Wine on an installation in the
# Program Files of the system volume ("C:\Program Files (x86)\Lúmitape" in a
# 64-bit prefix, where the store's 32-bit program goes on 64-bit Windows;
# "C:\Program Files\Lúmitape" in a 32-bit one), chosen in the folder chooser
# as an operator would. Wine does not virtualize: each scenario writes the
# facts Windows decides from into the registry (EnableLUA in HKLM's
# Policies\System, the compatibility layers of Lumitape.exe) and puts the
# VirtualStore's files there by hand, in the user's
# %LOCALAPPDATA%\VirtualStore mirroring the folder. Each scenario starts from a
# fresh copy of the installation:
#  1. virtualization in force (user account control on): the live data in the
#     VirtualStore, the folder's files those of the day it was installed, and
#     the version the program reads in the virtualized key
#     (HKCU\Software\Classes\VirtualStore\MACHINE\SOFTWARE\Wow6432Node\Norvel\Lumitape
#     on 64-bit Windows). Afterwards what the store's program sees (the
#     VirtualStore copy where there is one, else the folder's file) must be
#     byte for byte what the native build makes of the live data; no live or
#     stale file may be lost; both version values must read 1.2.1;
#  2. user account control recorded as off (EnableLUA=0), and
#  3. Lumitape.exe set to run as administrator, user account control on
#     (~ RUNASADMIN in HKCU's AppCompatFlags\Layers under the program's full
#     path, as the folder chooser gives it): in both, the live data in the folder
#     and two-year-old copies in the VirtualStore, which the program no longer
#     sees. The box must be the one about old copies; the record must list
#     them (virtual-antigo) and bring none in; the folder's files must be byte
#     for byte the native build's update of the live data, with every old copy
#     kept as NAME.virtual-ant and none left under its own name.
# After each, Desfaz must give back the folder, the VirtualStore and the
# version values byte for byte. Last, the live data kept in the default folder
# ("C:\Arquivos de Programas\Lúmitape", outside Program Files in Wine) must
# update to the same files, as they always did, leaving alone the copies in a
# VirtualStore mirroring that folder, which Windows never uses for it.
# The boxes' texts are read from Wine's message-box trace (WINEDEBUG +msgbox);
# the VirtualStore's box is also kept as a picture in the artifacts folder
# (in-force-live-copies.png, uac-off-old-copies.png, runasadmin-old-copies.png).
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

# RENOVEX_PREBUILT=1: the caller built everything, and other runs may be
# reading the same builds now (./run-tests.sh runs two at a time).
if [ "${RENOVEX_PREBUILT:-0}" != 1 ]; then
    [ -f "$windows_build/CMakeCache.txt" ] || cmake --preset "$WINE_PRESET" -S "$source_dir" -B "$windows_build" >/dev/null
    cmake --build "$windows_build" --target Renovex Desfaz LumitapeTemp renovex_expand -j2 >/dev/null
    [ -f "$native_build/CMakeCache.txt" ] || cmake --preset release -S "$source_dir" -B "$native_build" >/dev/null
    cmake --build "$native_build" --target Renovex Desfaz LumitapeTemp make-sample-installation renovex_expand -j2 >/dev/null
fi

rm -rf "$artifacts"
mkdir -p "$work"
wine_env_setup "$artifacts/wine"
# Each message box's text in the programs' logs, and Wine's errors.
export WINEDEBUG=-all,err+all,+msgbox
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
launch() {  # NAME WINDOWS_PATH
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
start_program() {  # NAME WINDOWS_PATH
    started_path=$2 window_seen=no started_again=no
    launch "$@"
}
program_status() { cat "$work/$1.status" 2>/dev/null || true; }
# Wine that gives up before the program's first instruction (seen on a loaded
# machine) ends without a window, leaving at most Wine's own error lines.
# Neither program changes anything before its first box, so a start that
# never reached one (no box in the message-box trace, no window) is made once
# more, and said; a program that showed a box is never repeated.
never_showed_a_box() {  # NAME
    ! grep -a -q "trace:msgbox:" "$work/$1.log" 2>/dev/null
}
started_again_if_never_ran() {  # NAME
    [ "$window_seen" = no ] && [ "$started_again" = no ] && never_showed_a_box "$1" || return 1
    echo "$name: Wine did not start $1 (exit code $(program_status "$1"), no box, no window); starting it once more"
    sed -n '1,5s/^/  /p' "$work/$1.log"
    started_again=yes
    launch "$1" "$started_path"
}
# The last lines Wine or the program wrote, for a failure's message.
log_tail() {  # NAME
    tail -n 5 "$work/$1.log" 2>/dev/null | tr -d '\r' | sed 's/^/  /'
}
wait_end() {  # NAME
    local deadline=$((SECONDS + 120))
    while [ -z "$(program_status "$1")" ]; do
        [ $SECONDS -lt $deadline ] || fail "$1 did not end"
        sleep 0.2
    done
}
window_id() { xdotool search --name "$1" 2>/dev/null | head -n 1 || true; }
chooser_title='^Procurar pasta$'
answered_chooser=""
wait_window() {  # NAME PATTERN [PREVIOUS]
    local deadline=$((SECONDS + 180)) id
    while :; do
        window=$(window_id "$2")
        if [ -n "$window" ] && [ "$window" != "${3:-}" ]; then
            window_seen=yes
            return 0
        fi
        [ -z "$(window_id '^Erro$')" ] || fail "an error box appeared while waiting for \"$2\""
        # The chooser again: the folder chosen was not the installation.
        if [ "$2" != "$chooser_title" ]; then
            for id in $(xdotool search --name "$chooser_title" 2>/dev/null || true); do
                [ "$id" = "$answered_chooser" ] || fail "$1 asked for the folder while waiting for \"$2\""
            done
        fi
        if [ -n "$(program_status "$1")" ]; then
            started_again_if_never_ran "$1" ||
                fail "$1 ended (exit code $(program_status "$1")) while waiting for \"$2\"; its log ends:
$(log_tail "$1")"
        fi
        [ $SECONDS -lt $deadline ] || fail "no window \"$2\""
        sleep 0.1
    done
}
focus() {  # WINDOW-ID
    local tries=0
    # A box found before it is mapped cannot take the focus yet.
    until timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 10 ] || fail "the box $1 could not be given the focus"
        sleep 0.5
    done
    sleep 0.3
}
answer() {  # WINDOW-ID KEY...
    focus "$1"
    shift
    timeout 10 xdotool key --delay 120 "$@" || fail "the keys $* did not reach the box"
}
# Wine's message-box trace writes each text as L"…", letters outside ASCII as
# \00XX, and cuts it after about 290 characters.
box_shown() {  # NAME TEXT-AS-TRACED
    grep -a -F -q "trace:msgbox:" "$work/$1.log" ||
        fail "$1's log holds no message-box trace: this Wine was built without traces (WINEDEBUG=+msgbox)"
    grep -a -F -q "$2" "$work/$1.log"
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

wine_boot || fail "Wine did not start ($WINE, $WINEARCH prefix)"
drive_c="$WINEPREFIX/drive_c"
package="$drive_c/Pacote Atualização"
# Where the store's 32-bit program is installed, and the view of HKLM\SOFTWARE
# it writes: on 64-bit Windows (a 64-bit prefix), Program Files (x86) and
# Wow6432Node. The programs under test judge both from the system's facts.
if [ "$WINEARCH" = win64 ]; then
    program_files='Program Files (x86)' software_view='SOFTWARE\Wow6432Node'
else
    program_files='Program Files' software_view='SOFTWARE'
fi
installation="$drive_c/$program_files/Lúmitape"
installation_windows="C:\\$program_files\\Lúmitape"
local_app_data=$("$WINE" cmd /c echo '%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
store_windows="$local_app_data\\VirtualStore\\$program_files\\Lúmitape"
store=$("$WINE" winepath -u "$store_windows" 2>/dev/null | tr -d '\r')
[ -n "$local_app_data" ] && [ -n "$store" ] || fail "the user's LOCALAPPDATA could not be had from Wine"
echo "$name: installation $installation_windows, VirtualStore $store_windows"
# Both as the record writes a path: backslashes doubled.
recorded_path() { sed 's/\\/\\\\/g' <<<"$1"; }

# The installation of the day it was installed, the data the store has
# worked with since (other records, other free texts), and the copies the
# program left in the VirtualStore two years ago, when it still used them.
stale="$work/stale" live="$work/live" old="$work/old"
"$native_build/tools/make-sample-installation" --folder "$stale" --seed 3 --records 40 >/dev/null
"$native_build/tools/make-sample-installation" --folder "$live" --seed 7 --records 400 >/dev/null
"$native_build/tools/make-sample-installation" --folder "$old" --seed 5 --records 25 >/dev/null
find "$stale" -exec touch -d '3 years ago' {} +
find "$old" -exec touch -d '2 years ago' {} +
# The store's program wrote every converted file into its VirtualStore.
virtualized=$("$native_build/tools/make-sample-installation" --files | awk '$1 == "converted" { print $2 }')
"$here/make-package.sh" "$windows_build" "$package"

# ---- the reference: the native build's update of what the program sees ----
reference="$work/reference"
mkdir -p "$reference"
cp -a "$stale/." "$reference/"
for file in $virtualized; do cp "$live/$file" "$reference/$file"; done
tools/make-package.sh "$native_build" "$work/native-package" >/dev/null
printf '\n%s\ns\n\n' "$reference" |
    XDG_CONFIG_HOME="$work/native-config" "$work/native-package/Renovex" >"$work/native.log" 2>&1 ||
    fail "the native update of the live data failed: $(tail -n 3 "$work/native.log")"

# The data files of the update; the program file is each build's own.
compare_data() {  # FOUND WHAT
    local file
    for file in "$reference"/*.lpd "$reference"/*.ant "$reference/Lumitape.ini" "$reference/Lumitape110.bin" \
        "$reference/Config.ini"; do
        cmp -s "$file" "$1/$(basename "$file")" || fail "$2: $(basename "$file") is not the native update's"
    done
}
# What the store's program sees while virtualized: each VirtualStore copy
# over the folder's file.
seen_view() {  # TARGET
    rm -rf "$1"
    mkdir -p "$1"
    cp -a "$installation/." "$1/"
    local file
    for file in "$store"/*; do
        [ -e "$file" ] || continue
        case $file in *.virtual-ant) continue ;; esac
        cp "$file" "$1/"
    done
    rm -f "$1"/*.pasta-ant
}

policies_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System'
layers_key='HKCU\Software\Microsoft\Windows NT\CurrentVersion\AppCompatFlags\Layers'
program_value="$installation_windows\\Lumitape.exe"
machine_key='HKLM\SOFTWARE\Norvel\Lumitape'
virtual_key="HKCU\\Software\\Classes\\VirtualStore\\MACHINE\\$software_view\\Norvel\\Lumitape"
machine_version() { saved_version system.reg 'Software\\Norvel\\Lumitape'; }
virtual_version() { saved_version user.reg "$(recorded_path "${virtual_key#HKCU\\}")"; }
wine_reg() {  # reg's arguments
    "$WINE" reg "$@" >/dev/null 2>&1 || fail "reg $* failed"
}

# A fresh installation as the scenario finds it, the facts Windows would
# decide from, and the version values; Wine is running afterwards.
prepare() {  # in-force|old-copies ENABLE_LUA RUNASADMIN(yes|no)
    local file
    rm -rf "$installation" "$store"
    mkdir -p "$(dirname "$installation")" "$store"
    cp -a "$stale" "$installation"
    placed=""
    for file in $virtualized; do
        if [ "$1" = in-force ]; then
            cp -p "$live/$file" "$store/$file"
        else
            cp -p "$live/$file" "$installation/$file"
            [ -e "$old/$file" ] || continue
            cp -p "$old/$file" "$store/$file"
        fi
        placed+=" $file"
    done
    folder_before="$work/$scenario/folder-before" store_before="$work/$scenario/store-before"
    mkdir -p "$work/$scenario"
    cp -a "$installation" "$folder_before"
    cp -a "$store" "$store_before"
    # Wine's own prefix records EnableLUA=0: each scenario writes its value.
    wine_reg add "$policies_key" /v EnableLUA /t REG_DWORD /d "$2" /f
    if [ "$3" = yes ]; then
        wine_reg add "$layers_key" /v "$program_value" /d '~ RUNASADMIN' /f
    else
        "$WINE" reg delete "$layers_key" /v "$program_value" /f >/dev/null 2>&1 || true
    fi
    wine_reg add "$machine_key" /v 'Versão' /d 1.0.5 /f
    if [ "$1" = in-force ]; then
        wine_reg add "$virtual_key" /v 'Versão' /d 1.1.0 /f
    else
        "$WINE" reg delete "$virtual_key" /f >/dev/null 2>&1 || true
    fi
    wine_stop
    machine_before=$(machine_version) virtual_before=$(virtual_version)
    [ "$machine_before" = 1.0.5 ] || fail "$scenario: the machine's version before the update reads \"$machine_before\""
    if [ "$1" = in-force ]; then
        [ "$virtual_before" = 1.1.0 ] || fail "$scenario: the virtualized version before the update reads \"$virtual_before\""
    else
        [ -z "$virtual_before" ] || fail "$scenario: a virtualized version \"$virtual_before\" is left from before"
    fi
    wine_boot || fail "Wine did not start again for $scenario"
}

# Wine's folder chooser, from the keyboard: the tree's search by typing
# takes no spaces, so each level is reached by the start of a name (or the
# next one down); the search forgets what was typed after half a second, so
# each name waits a second after the last.
case $RENOVEX_WINE_LOCALE in
pt*) my_computer=Meu ;;
*) my_computer=My ;;
esac
choose_installation() {  # NAME
    wait_window "$1" "$chooser_title"
    answered_chooser=$window
    answer "$window" shift+Tab  # from OK to the tree
    sleep 1
    xdotool type --delay 100 "$my_computer"
    xdotool key --delay 300 Right Down Right  # the computer, its first drive (C:)
    sleep 1
    xdotool type --delay 100 Program
    [ "$program_files" = 'Program Files' ] || xdotool key Down
    sleep 0.3
    xdotool key Right
    sleep 1
    xdotool type L
    sleep 0.5
    import -window root "$work/$1-chooser.png" 2>/dev/null || true
    xdotool key Return
}

run_update() {  # NAME chooser|default live|old|none
    start_program "$1" 'C:\Pacote Atualização\Renovex.exe'
    wait_window "$1" '^Atualização do Lumitape$'
    local warning=$window
    answer "$window" Return
    [ "$2" = default ] || choose_installation "$1"
    if [ "$3" != none ]; then
        wait_window "$1" '^Atualização do Lumitape$' "$warning"
        focus "$window"
        import -window root "$artifacts/$scenario-$3-copies.png" 2>/dev/null || true
        answer "$window" Return  # OK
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

run_wayback() {  # NAME
    start_program "$1" 'C:\Pacote Atualização\Desfaz.exe'
    choose_installation "$1"
    wait_window "$1" '^Desfazer a atualização do Lumitape$'
    local question=$window
    answer "$window" shift+Tab space  # Sim (Não is the default)
    wait_window "$1" '^Desfazer a atualização do Lumitape$' "$question"
    answer "$window" Return
    wait_end "$1"
    check [ "$(program_status "$1")" = 0 ] -- "Desfaz ended with code $(program_status "$1")"
    check diff -r -q --exclude=Renovex.desfeito.log "$folder_before" "$installation" -- \
        "$scenario: the way back did not give the folder back: $(diff -r -q --exclude=Renovex.desfeito.log "$folder_before" "$installation" | head -n 5)"
    check diff -r -q "$store_before" "$store" -- \
        "$scenario: the way back did not give the VirtualStore back: $(diff -r -q "$store_before" "$store" | head -n 5)"
    wine_stop
    check [ "$(machine_version)" = "$machine_before" ] -- "$scenario: the machine's version reads \"$(machine_version)\", not $machine_before again"
    check [ "$(virtual_version)" = "$virtual_before" ] -- "$scenario: the virtualized version reads \"$(virtual_version)\", not \"$virtual_before\" again"
    echo "$name: $scenario: Desfaz gave back the folder, the VirtualStore and the versions"
}

record="$installation/Renovex.log"
check_record_folders() {
    check grep -q -F "pasta=\"$(recorded_path "$installation_windows")\"" "$record" -- \
        "$scenario: the update did not run on $installation_windows"
    check grep -q -F "virtualstore pasta=\"$(recorded_path "$store_windows")\"" "$record" -- \
        "$scenario: the record does not name the VirtualStore $store_windows"
}

# ---- 1. virtualization in force: the VirtualStore holds the live data ----
scenario=in-force
started=$SECONDS
prepare in-force 1 no
run_update renovex-$scenario chooser live
check box_shown renovex-$scenario 'O Windows guarda os dados do Lumitape desta instala\00e7\00e3o fora da pasta' -- \
    "$scenario: the box did not say that the VirtualStore's files are the store's data"
check_record_folders
check [ "$(grep -c '^virtual ' "$record")" = "$(wc -w <<<"$placed")" ] -- "$scenario: the record has no virtual line for each copy"
check [ -z "$(grep '^virtual-antigo ' "$record" || true)" ] -- "$scenario: the record takes a live copy for an old one"
check grep -q '^feito virtualstore-fim ' "$record" -- "$scenario: the VirtualStore's copies were not put aside"
seen_view "$work/$scenario/seen"
compare_data "$work/$scenario/seen" "$scenario: what the store's program sees"
for file in $virtualized; do
    check cmp -s "$store/$file.virtual-ant" "$live/$file" -- "$file: the live data are not kept as $file.virtual-ant"
    check [ ! -e "$store/$file" ] -- "$file: a VirtualStore copy still hides the converted file"
    [ "$file" = Lumitape.ini ] || [ -e "$stale/$file" ] || continue
    check cmp -s "$installation/$file.pasta-ant" "$stale/$file" -- "$file: the folder's copy is not kept as $file.pasta-ant"
done
wine_stop
check [ "$(machine_version)" = 1.2.1 ] -- "$scenario: the machine's version reads \"$(machine_version)\", not 1.2.1"
check [ "$(virtual_version)" = 1.2.1 ] -- "$scenario: the virtualized version reads \"$(virtual_version)\", not 1.2.1"
if [ "$software_view" != SOFTWARE ]; then
    check [ -z "$(saved_version user.reg 'Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Norvel\\Lumitape')" ] -- \
        "$scenario: the version was written where the 32-bit program does not read it (without Wow6432Node)"
fi
wine_boot || fail "Wine did not start again for the way back"
echo "$name: $scenario: the update converted the VirtualStore's data, as the native build does"
run_wayback desfaz-$scenario
echo "$name: $scenario: $((SECONDS - started)) s"

# ---- 2 and 3. the VirtualStore no longer in force: old copies there ----
old_copies_scenario() {  # SCENARIO ENABLE_LUA RUNASADMIN(yes|no)
    scenario=$1
    started=$SECONDS
    prepare old-copies "$2" "$3"
    run_update renovex-$scenario chooser old
    check box_shown renovex-$scenario 'H\00e1 c\00f3pias antigas de arquivos do Lumitape desta instala\00e7\00e3o no VirtualStore' -- \
        "$scenario: the box shown was not the one about old copies in the VirtualStore"
    check_record_folders
    check [ "$(grep -c '^virtual-antigo ' "$record")" = "$(wc -w <<<"$placed")" ] -- \
        "$scenario: the record has no virtual-antigo line for each old copy"
    check [ -z "$(grep '^virtual ' "$record" || true)" ] -- "$scenario: the record takes an old copy for the store's data"
    # The program reads the folder: its files are what it sees.
    compare_data "$installation" "$scenario: the folder the store's program reads"
    check [ -z "$(find "$installation" -name '*.pasta-ant' -o -name '*.virtual-novo')" ] -- \
        "$scenario: an old copy was brought into the folder"
    for file in $placed; do
        check [ ! -e "$store/$file" ] -- "$scenario: $file: an old copy is left under its own name in the VirtualStore"
        check cmp -s "$store/$file.virtual-ant" "$old/$file" -- "$scenario: $file: the old copy is not kept as $file.virtual-ant"
    done
    wine_stop
    check [ "$(machine_version)" = 1.2.1 ] -- "$scenario: the machine's version reads \"$(machine_version)\", not 1.2.1"
    check [ -z "$(virtual_version)" ] -- "$scenario: a virtualized version was made where the program had none"
    wine_boot || fail "Wine did not start again for the way back"
    echo "$name: $scenario: the update converted the folder's data and set the old copies aside"
    run_wayback desfaz-$scenario
    echo "$name: $scenario: $((SECONDS - started)) s"
}
old_copies_scenario uac-off 0 no
old_copies_scenario runasadmin 1 yes

# ---- the same live data without a VirtualStore: updated as always ----
# The default folder, outside Program Files: Windows never virtualizes it, so
# copies in a VirtualStore mirroring it are none of the program's and stay.
scenario=plain
wine_boot || fail "Wine did not start again for the plain update"
"$WINE" reg delete "$layers_key" /v "$program_value" /f >/dev/null 2>&1 || true
installation="$drive_c/Arquivos de Programas/Lúmitape"
rm -rf "$installation"
mkdir -p "$(dirname "$installation")"
cp -a "$stale" "$installation"
for file in $virtualized; do cp "$live/$file" "$installation/$file"; done
unused_store=$("$WINE" winepath -u "$local_app_data\\VirtualStore\\Arquivos de Programas\\Lúmitape" 2>/dev/null | tr -d '\r')
[ -n "$unused_store" ] || fail "the path of a VirtualStore could not be had from Wine"
mkdir -p "$unused_store"
for file in $virtualized; do [ ! -e "$old/$file" ] || cp -p "$old/$file" "$unused_store/$file"; done
cp -a "$unused_store" "$work/unused-store-before"
run_update plain default none
check [ -z "$(grep -E '^(virtual|operador)' "$installation/Renovex.log" || true)" ] -- "the record of a plain update speaks of a VirtualStore"
compare_data "$installation" "the update without a VirtualStore"
check diff -r -q "$work/unused-store-before" "$unused_store" -- \
    "the update outside Program Files changed copies in a VirtualStore Windows never uses for it"
echo "$name: plain: the update of the default folder converted its data as always"

wine_stop
echo "$name: PASS"
