#!/usr/bin/env bash
# End-to-end run of the Windows programs under Wine, as an operator would run
# them: a generated previous-version installation in "C:\Arquivos de
# Programas\Lúmitape" of a fresh prefix, the update package in
# "C:\Pacote Atualização" (its files and the folder read-only, as on a CD:
# the files put in the installation must be writable), Renovex.exe answered
# box by box with xdotool on a
# private X server, then the installation's files, the registry, the settings
# and the start-up link checked; a second run must ask about the installed
# version and change nothing on No; the installed program, LumitapeTemp, must
# show its warning, and again when a new session starts it from the Startup
# folder; the way back, Desfaz.exe, started while that program still runs,
# must ask to close it and go on with Repetir once the program has ended,
# show an error box for the memo store made read-only and go on with Repetir
# once it may be written, then give the installation back byte for byte, put the
# previous version back and take the options and link away. Before all that,
# one update is killed in the middle of a pass and run again: it must end with
# the files of the uninterrupted run.
#   tools/windows/e2e-wine.sh [--locale LOCALE] [--windows-version VERSION] [WINDOWS_BUILD] [NATIVE_BUILD]
# LOCALE: the Unix locale Wine takes the regional settings from (default
# pt_BR.UTF-8, a Brazilian store's Windows: buttons "Sim"/"Não", short date
# dd/MM/yyyy, decimal comma; C.UTF-8 gives Wine's en-US, an English Windows);
# the run first checks that the prefix's settings are that locale's.
# VERSION: the Windows version Wine reports (winecfg's names: winxp, winxp64,
# win7, ...; default Wine's own), so that no path of the programs depends on
# it; for winxp and winxp64 the run first checks that programs are told so.
# The installation's registry holds version 1.1.0 before each update, as a
# store's does: it must read as older than 1.2.1 under either decimal
# separator (a reading that took the comma for the separator would see 1 in
# both and ask), so the update goes on without a question.
# The Wine is the one wine-env.sh chooses for this machine (RENOVEX_WINE=32 or
# 64 forces it): 32-bit Wine in a 32-bit prefix runs the "windows" preset's
# programs, 64-bit Wine in a 64-bit prefix the "windows64" preset's.
# WINDOWS_BUILD: that preset's build (default, or when empty, build/windows or
# build/windows64); NATIVE_BUILD: a native build for the sample generator
# (default build/release).
# Screenshots and logs stay in WINDOWS_BUILD/e2e-wine/<locale without its
# code set>, for example build/windows64/e2e-wine/pt_BR. Prints "e2e-wine: PASS"
# or "e2e-wine: FAIL: <reason>" last; exit code 0 on pass.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
absolute() { case $1 in /*) echo "$1" ;; *) echo "$source_dir/$1" ;; esac; }
. "$here/wine-env.sh"
. "$here/xvfb.sh"
locale=$wine_store_locale
windows_version=""
while [ $# -gt 0 ]; do
    case $1 in
    --locale)
        [ $# -ge 2 ] || { echo "e2e-wine: --locale needs a locale name" >&2; exit 2; }
        locale=$2
        shift 2
        ;;
    --windows-version)
        [ $# -ge 2 ] || { echo "e2e-wine: --windows-version needs a version name" >&2; exit 2; }
        windows_version=$2
        shift 2
        ;;
    -*) echo "usage: $0 [--locale LOCALE] [--windows-version VERSION] [WINDOWS_BUILD] [NATIVE_BUILD]" >&2 && exit 2 ;;
    *) break ;;
    esac
done
export RENOVEX_WINE_LOCALE=$locale
# The settings Windows programs must then read: "LocaleName sShortDate sDecimal".
case $locale in
pt_BR.*) expected_settings="pt-BR dd/MM/yyyy ," ;;
C.* | en_US.*) expected_settings="en-US M/d/yyyy ." ;;
*) expected_settings="" ;;
esac
wine_choose
windows_build=$(absolute "${1:-build/$WINE_PRESET}")
native_build=$(absolute "${2:-build/release}")

records=20000
artifacts="$windows_build/e2e-wine/${locale%%.*}${windows_version:+-$windows_version}"
shots="$artifacts/screenshots"
work="$artifacts/work"

# ---- the programs and the sample generator ----
# RENOVEX_PREBUILT=1: the caller built everything, and other runs may be
# reading the same builds now (./run-tests.sh runs two at a time).
if [ "${RENOVEX_PREBUILT:-0}" != 1 ]; then
    [ -f "$windows_build/CMakeCache.txt" ] || cmake --preset "$WINE_PRESET" -S "$source_dir" -B "$windows_build" >/dev/null
    cmake --build "$windows_build" --target Renovex Desfaz LumitapeTemp renovex_expand -j2 >/dev/null
fi
for program in updater/Renovex.exe desfaz/Desfaz.exe placeholder/LumitapeTemp.exe tools/expand/expand.exe; do
    bits=$(pe_bits "$windows_build/$program") || bits="?"
    if [ "$bits" != "$WINE_BITS" ]; then
        echo "e2e-wine: FAIL: $windows_build/$program is a $bits-bit program; $WINE_BITS-bit Wine runs the $WINE_PRESET preset's"
        exit 1
    fi
done
if [ "${RENOVEX_PREBUILT:-0}" != 1 ]; then
    [ -f "$native_build/CMakeCache.txt" ] || cmake --preset release -S "$source_dir" -B "$native_build" >/dev/null
    cmake --build "$native_build" --target make-sample-installation -j2 >/dev/null
fi

rm -rf "$artifacts"
mkdir -p "$shots" "$work"
wine_env_setup "$artifacts/wine"
xvfb_start
program_pids=()
cleanup() {
    local pid
    for pid in "${program_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wine_stop
    xvfb_stop
    # So that the next run can remove it, whoever runs it.
    [ -z "${package:-}" ] || chmod u+w "$package" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
    import -window root "$shots/failure.png" 2>/dev/null || true
    echo "e2e-wine: FAIL: $*"
    echo "(screenshots and logs: $artifacts)"
    exit 1
}
check() {  # check COMMAND... -- REASON
    local reason=${*: -1}
    "${@:1:$#-2}" || fail "$reason"
}
# The whole screen, and the window alone when given (for the README's pictures).
shot() {  # NAME [WINDOW-ID]
    import -window root "$shots/$1.png"
    [ -z "${2:-}" ] || import -window "$2" "$shots/$1.window.png" || true
}

# ---- Wine and the programs ----
wine_boot || fail "Wine did not start ($WINE, $WINEARCH prefix)"
settings=$(wine_regional_settings)
echo "e2e-wine: Wine under $locale: Windows regional settings $settings"
[ -z "$expected_settings" ] || [ "$settings" = "$expected_settings" ] ||
    fail "Wine's regional settings under $locale are \"$settings\", not \"$expected_settings\""
if [ -n "$windows_version" ]; then
    # The value winecfg /v writes; programs started from now on read it.
    # Written directly: 64-bit Wine's winecfg refuses winxp, yet reports it.
    "$WINE" reg add 'HKCU\Software\Wine' /v Version /d "$windows_version" /f >/dev/null 2>&1 ||
        fail "Wine's Windows version could not be set to $windows_version"
    reported=$("$WINE" cmd /c ver 2>/dev/null | tr -d '\r' | grep -m1 .) || true
    echo "e2e-wine: Wine set to $windows_version: $reported"
    case $windows_version in
    winxp) [[ $reported == *" 5.1."* ]] || fail "Wine reports \"$reported\", not Windows XP (5.1)" ;;
    winxp64) [[ $reported == *" 5.2."* ]] || fail "Wine reports \"$reported\", not Windows XP x64 (5.2)" ;;
    esac
fi
drive_c="$WINEPREFIX/drive_c"
installation="$drive_c/Arquivos de Programas/Lúmitape"
package="$drive_c/Pacote Atualização"
before="$work/before"

"$native_build/tools/make-sample-installation" --folder "$installation" --seed 7 --records "$records" >/dev/null
cp -a "$installation" "$before"
"$here/make-package.sh" "$windows_build" "$package"
# Read-only as on a CD: Wine shows a file no one may write as read-only.
chmod a-w "$package"/* "$package"

# The registry of a store with the previous version; options and link not yet there.
previous_version=1.1.0
previous_registry() {
    "$WINE" reg delete 'HKLM\SOFTWARE\Norvel\Lumitape' /f >/dev/null 2>&1 || true
    "$WINE" reg delete 'HKCU\Software\VB and VBA Program Settings\Lumitape' /f >/dev/null 2>&1 || true
    find "$drive_c/users" -ipath '*/Start Menu/Programs/Startup/Lumitape.lnk' -delete
    "$WINE" reg add 'HKLM\SOFTWARE\Norvel\Lumitape' /v 'Versão' /d "$previous_version" /f >/dev/null 2>&1 ||
        fail "the previous version could not be put in the registry"
}

# Starts a Windows program in the background; its exit code lands in $work/<name>.status.
start_program() {  # NAME WINDOWS_PATH [ARGS...]
    local name=$1
    shift
    rm -f "$work/$name.status"
    (
        cd "$work"
        code=0
        "$WINE" "$@" >"$work/$name.log" 2>&1 || code=$?
        echo "$code" >"$work/$name.status"
    ) &
    program_pids+=($!)
}
program_status() { cat "$work/$1.status" 2>/dev/null || true; }
# The processes of this run's prefix whose command line matches the pattern:
# another run on the same machine (another prefix) is never touched.
prefix_pids() {  # PATTERN
    local pid
    for pid in $(pgrep -f "$1"); do
        # A process that has ended meanwhile has no environment to read.
        tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
    done
    return 0
}
wait_end() {  # NAME [SECONDS]
    local deadline=$((SECONDS + ${2:-60}))
    while [ -z "$(program_status "$1")" ]; do
        [ $SECONDS -lt $deadline ] || fail "$1 did not end"
        sleep 0.2
    done
}

# A window whose title matches the pattern, waited for and left in $window;
# an error box or the program's end on the way fails the run. PREVIOUS: a box
# of the same title still closing, which is not the one waited for.
window_id() { xdotool search --name "$1" 2>/dev/null | head -n 1 || true; }
wait_window() {  # NAME PATTERN [SECONDS [PREVIOUS]]
    local deadline=$((SECONDS + ${3:-60}))
    while :; do
        window=$(window_id "$2")
        [ -z "$window" ] || [ "$window" = "${4:-}" ] || return 0
        # Waiting for the error box itself, it may appear between the two
        # searches: that is the box waited for, found on the next turn.
        [ "$2" = '^Erro$' ] || [ -z "$(window_id '^Erro$')" ] \
            || fail "an error box appeared while waiting for \"$2\""
        [ -z "$(program_status "$1")" ] || fail "$1 ended while waiting for \"$2\""
        [ $SECONDS -lt $deadline ] || fail "no window \"$2\" within ${3:-60} s"
        sleep 0.1
    done
}
# Keys go through XTEST to the focused box, never chained to a window: a key
# sent to a window that closes on the press loses its release, and Wine then
# answers every later box with its default button.
answer() {  # WINDOW-ID KEY...
    local id=$1
    shift
    timeout 10 xdotool windowfocus --sync "$id" || fail "the box $id could not be given the focus"
    sleep 0.3  # as an operator reads the box
    timeout 10 xdotool key --delay 120 "$@" || fail "the keys $* did not reach the box"
}

# Dark-blue pixels on the screen: the bar, less the digits drawn over it.
bar_pixels() { convert "$1" -fill black +opaque '#000080' -fill white -opaque '#000080' -format '%[fx:round(mean*w*h)]' info:; }

# ---- an update killed in the middle of a pass, then run again ----
# The process is killed while it converts the client file; at that moment
# every original is still on the disk. The next run offers to continue and
# must end with exactly the files of the uninterrupted run further down.
at_start() { echo "$installation/$1"; }
original_kept() {  # NAME BACKUP
    cmp -s "$(at_start "$1")" "$before/$1" || cmp -s "$(at_start "$2")" "$before/$1"
}
previous_registry
start_program killed 'C:\Pacote Atualização\Renovex.exe'
wait_window killed '^Atualização do Lumitape$'
sleep 0.3
answer "$window" Return
deadline=$((SECONDS + 120))
until grep -q '^passe DadosCli.lpd ' "$(at_start Renovex.log)" 2>/dev/null; do
    [ -z "$(program_status killed)" ] || fail "Renovex ended before converting the client file"
    [ $SECONDS -lt $deadline ] || fail "the client file's conversion did not begin within 120 s"
    sleep 0.02
done
# shellcheck disable=SC2046  # one word per process
kill -KILL $(prefix_pids 'Renovex\.exe') 2>/dev/null || true
wait_end killed
if grep -q '^convertido DadosCli.lpd' "$(at_start Renovex.log)"; then
    echo "e2e-wine: note: the kill came after the client file was converted"
fi
while read -r name backup; do
    original_kept "$name" "$backup" || fail "$name: the original is neither $name nor $backup after the kill"
done <<'ORIGINALS'
Lumitape.ini Lumitape.ant
DadosCli.lpd DadosCli.ant
DadosDep.lpd DadosDep.ant
Caixa.lpd Caixa.ant
Lumitape.exe Lumitape110.bin
ORIGINALS

start_program resumed 'C:\Pacote Atualização\Renovex.exe'
wait_window resumed '^Atualização do Lumitape$'
warning=$window
sleep 0.3
answer "$window" Return
# The question to continue has the warning's title: wait for the new box.
wait_window resumed '^Atualização do Lumitape$' 60 "$warning"
sleep 0.3
shot 00-continue-question "$window"
answer "$window" Return  # Sim, the default
wait_window resumed '^Lumitape$' 300
sleep 0.3
answer "$window" Return  # the start-up shortcut: Sim
wait_window resumed '^Renovex$' 120
sleep 0.3
answer "$window" Return
wait_end resumed
check [ "$(program_status resumed)" = 0 ] -- "the resumed run ended with code $(program_status resumed)"
resumed_files="$work/resumed"
cp -a "$installation" "$resumed_files"

# Back to the installation as it was, for the uninterrupted run.
rm -rf "$installation"
cp -a "$before" "$installation"
previous_registry

# ---- the update ----
today_day=$(date +%-d) today_month=$(date +%-m) today_year=$(date +%Y)
# The store's program still holds the client file, sharing nothing: after the
# warning, a box names the file before anything changes; once the program
# has ended, Repetir goes on.
holder_program="$windows_build/tests/hold_open.exe"
check [ -f "$holder_program" ] -- "$holder_program was not built"
start_program holder "$holder_program" 'C:\Arquivos de Programas\Lúmitape\DadosCli.lpd'
deadline=$((SECONDS + 30))
# It says "held" once the file is open: only then is the file in use.
until tr -d '\r' <"$work/holder.log" 2>/dev/null | grep -qx held; do
    [ -z "$(program_status holder)" ] || fail "hold_open.exe ended with code $(program_status holder)"
    [ $SECONDS -lt $deadline ] || fail "hold_open.exe did not open the file"
    sleep 0.2
done
start_program renovex 'C:\Pacote Atualização\Renovex.exe'
wait_window renovex '^Atualização do Lumitape$'
sleep 0.5
shot 01-run-once-warning "$window"
answer "$window" Return
warning=$window
wait_window renovex '^Atualização do Lumitape$' 60 "$warning"
in_use_box=$window
check grep -q '^em-uso DadosCli.lpd ' "$(at_start Renovex.log)" -- "the record names no file in use"
check diff -r -q --exclude=Renovex.log "$before" "$installation" -- \
    "the installation changed before the file in use was closed: $(diff -r -q --exclude=Renovex.log "$before" "$installation" | head -n 5)"
sleep 0.3
shot 01b-file-in-use "$in_use_box"
# shellcheck disable=SC2046  # one word per process
kill $(prefix_pids 'hold_open\.exe') 2>/dev/null || true
wait_end holder 30
answer "$in_use_box" Return  # Repetir, the default

# The progress window, photographed until the start-up question shows; the
# frame whose bar is furthest from both ends is kept.
wait_window renovex '^Atualizando o Lumitape$'
full_bar=$((191 * 12))
best="" best_distance=$full_bar frame=0 deadline=$((SECONDS + 300))
while [ -z "$(window_id '^Lumitape$')" ]; do
    [ -z "$(window_id '^Erro$')" ] || fail "an error box appeared during the update"
    [ -z "$(program_status renovex)" ] || fail "Renovex ended before the start-up question"
    [ $SECONDS -lt $deadline ] || fail "the start-up question did not come within 300 s"
    frame=$((frame + 1))
    file="$work/progress-$frame.png"
    import -window root "$file" 2>/dev/null || continue
    pixels=$(bar_pixels "$file")
    distance=$((pixels - full_bar / 2))
    distance=${distance#-}
    if [ "$pixels" -gt $((full_bar / 10)) ] && [ "$distance" -lt "$best_distance" ]; then
        best=$file best_distance=$distance
    fi
done
if [ -n "$best" ]; then
    cp "$best" "$shots/02-progress-partial.png"
else
    echo "e2e-wine: note: no frame caught the bar part-way ($frame frames)"
fi
rm -f "$work"/progress-*.png

wait_window renovex '^Lumitape$'
sleep 0.3
shot 03-startup-question "$window"
answer "$window" Return  # Yes, the default
wait_window renovex '^Renovex$' 120
sleep 0.3
shot 04-final-message "$window"
answer "$window" Return
wait_end renovex
check [ "$(program_status renovex)" = 0 ] -- "Renovex ended with code $(program_status renovex)"
[ "$(date +%-d)" = "$today_day" ] || fail "the day changed during the run; run again"

# ---- the installation ----
at() { echo "$installation/$1"; }
size() { stat -c %s "$1"; }
same() { cmp -s "$1" "$2"; }
# The converted files as the updater describes them: name backup old-length new-length records held
update_files=$("$native_build/tools/make-sample-installation" --files)
while read -r kind name backup old new held; do
    [ "$kind" = converted ] || continue
    check same "$(at "$backup")" "$before/$name" -- "$backup is not the old $name"
    count=1
    if [ "$held" != one ]; then
        count=$(($(size "$before/$name") / old))
        [ "$held" != at-least-one ] || [ "$count" -gt 0 ] || count=1
    fi
    check [ "$(size "$(at "$name")")" -eq $((count * new)) ] -- "$name is $(size "$(at "$name")") bytes, not $count records of $new"
    check [ ! -e "$(at "${name%.*}.x")" ] -- "$name: temporary file left behind"
done <<<"$update_files"
check [ "$(size "$(at DadosCli.lpd)")" -eq $((records * 347)) ] -- "DadosCli.lpd does not hold $records clients"
for name in $(awk '$1 == "new" { print $2 }' <<<"$update_files"); do
    check [ -f "$(at "$name")" ] -- "$name was not created"
done
check [ -s "$(at Memos.lpd)" ] -- "the free texts did not reach the memo store"
check [ $(($(size "$(at RegMemos.lpd)") % 8)) -eq 0 ] -- "RegMemos.lpd is not made of 8-byte records"
# Date number ddmmyyyy, little-endian, then a 2-byte zero.
number=$((today_day * 1000000 + today_month * 10000 + today_year))
expected=$(printf '%02x%02x%02x%02x0000' $((number & 255)) $((number >> 8 & 255)) $((number >> 16 & 255)) \
    $((number >> 24 & 255)))
for name in $(awk '$1 == "position" { print $2 }' <<<"$update_files"); do
    check [ "$(od -An -tx1 "$(at "$name")" | tr -d ' \n')" = "$expected" ] -- "$name does not hold today's date number"
done
echo "e2e-wine: PosLivCx.lpd, PosLivFt.lpd and PosFtDev.lpd hold $number, today, under the short date $(cut -d' ' -f2 <<<"$settings")"
check same "$(at Lumitape110.bin)" "$before/Lumitape.exe" -- "Lumitape110.bin is not the previous program file"
check same "$(at Lumitape.exe)" "$windows_build/placeholder/LumitapeTemp.exe" -- "Lumitape.exe is not the expanded LumitapeTemp.exe"
check [ ! -e "$(at Lumitape.ex_)" ] -- "the compressed program file was left behind"
for name in DadosMid.lpd Config.ini; do
    check same "$(at "$name")" "$package/$name" -- "$name is not the shipped one"
    # Copied from the read-only package, yet the store's program writes it.
    check [ -n "$(find "$(at "$name")" -perm -u=w)" ] -- "$name is read-only, as the package's copy is"
done

# ---- registry, settings, start-up link ----
# reg query prints in code page 437 and loses the accent: export instead.
# A failed export fails, whatever an earlier export left behind.
export_key() {  # KEY
    rm -f "$work/export.reg"
    if ! "$WINE" reg export "$1" "$work/export.reg" /y >"$work/export.out" 2>&1; then
        echo "e2e-wine: reg export $1 failed: $(tr -d '\r' <"$work/export.out")" >&2
        return 1
    fi
    [ -s "$work/export.reg" ] || { echo "e2e-wine: reg export $1 wrote nothing" >&2; return 1; }
    iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r'
}
machine=$(export_key 'HKLM\SOFTWARE\Norvel\Lumitape') || fail "no key HKLM\\SOFTWARE\\Norvel\\Lumitape"
grep -qxF '[HKEY_LOCAL_MACHINE\SOFTWARE\Norvel\Lumitape]' <<<"$machine" || fail "the product key is missing: $machine"
# Its exact bytes are checked in the registry file further down: reg export
# drops a string's last character as if it were the terminator.
grep -q '^"Versão"=' <<<"$machine" || fail "no value \"Versão\": $machine"
# The version the store had, read before the update and kept for the way back.
# A plain value stands bare in the record, one with spaces or quotes stands quoted.
grep -qE "^inicio .* versao-anterior=\"?${previous_version//./\\.}\"? " "$(at Renovex.log)" ||
    fail "the run record does not hold the previous version $previous_version: $(grep '^inicio' "$(at Renovex.log)")"
user=$(export_key 'HKCU\Software\VB and VBA Program Settings\Lumitape\Opções') || fail "no settings of Lumitape"
options='[HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Lumitape\Opções]
"ImpNotaVda"="1"
"ImpNotaVdaCli"="1"'
[[ "$user" == *"$options"* ]] || fail "the options are not set: $user"

link=$(find "$drive_c/users" -ipath '*/Start Menu/Programs/Startup/Lumitape.lnk' | head -n 1)
check [ -n "$link" ] -- "no Lumitape.lnk in the Startup folder"
# The link's target as its Windows-1252 local path.
target=$(printf 'C:\\Arquivos de Programas\\L\xfamitape\\Lumitape.exe')
LC_ALL=C grep -qaF "$target" "$link" || fail "Lumitape.lnk does not point at the installed program"

# ---- the version value's exact bytes, from the registry Wine saves on stopping ----
# The text of the product key's "Versão" as saved: a string, or its UTF-16
# units (hex(1)) when written without a terminator.
saved_version() {
    local value
    value=$(grep -A10 -F '[Software\\Norvel\\Lumitape]' "$WINEPREFIX/system.reg" | sed -n 's/^"Vers\\xe3o"=//p' | head -n 1)
    case $value in
    '"'*'"')
        value=${value#\"}
        echo "${value%\"}"
        ;;
    hex\(1\):*) printf '%b\n' "$(sed -E 's/([0-9a-f]{2}),00(,|$)/\\x\1/g' <<<"${value#hex(1):}")" ;;
    esac
}
version_bytes() {
    wine_stop
    # "1.2.1" as a string value of five UTF-16 units without a terminator.
    grep -A6 -F '[Software\\Norvel\\Lumitape]' "$WINEPREFIX/system.reg" |
        grep -qxF '"Vers\xe3o"=hex(1):31,00,2e,00,32,00,2e,00,31,00' ||
        fail "the version value is not the five characters 1.2.1: $(grep -A6 -F '[Software\\Norvel\\Lumitape]' "$WINEPREFIX/system.reg")"
}
# ---- the killed and resumed update ended with the same files ----
check diff -r -q --exclude=Renovex.log "$resumed_files" "$installation" -- \
    "the killed and resumed update differs from the uninterrupted one: $(diff -r -q --exclude=Renovex.log "$resumed_files" "$installation" | head -n 5)"

# ---- a second run: the installed version is asked about; No changes nothing ----
fingerprint() { (cd "$installation" && find . -type f -print0 | sort -z | xargs -0 sha1sum); }
snapshot=$(fingerprint)
start_program again 'C:\Pacote Atualização\Renovex.exe'
wait_window again '^Atenção$'
sleep 0.3
shot 05-same-version-question "$window"
answer "$window" Tab space  # No
wait_end again
check [ "$(program_status again)" = 3 ] -- "the second run ended with code $(program_status again), not 3 (nothing done)"
check [ -z "$(window_id '^Atualização do Lumitape$')" ] -- "the second run went on after No"
check [ "$(fingerprint)" = "$snapshot" ] -- "the second run changed the installation"

# ---- the installed program is LumitapeTemp: its warning ----
start_program placeholder 'C:\Arquivos de Programas\Lúmitape\Lumitape.exe' --qualquer argumento
wait_window placeholder '^Lumitape$'
sleep 0.3
shot 06-lumitapetemp-warning "$window"
answer "$window" Return
wait_end placeholder
check [ "$(program_status placeholder)" = 0 ] -- "LumitapeTemp ended with code $(program_status placeholder)"

version_bytes

# ---- the way back: the installation as it was, nothing left of the update ----
wine_boot || fail "Wine did not start again for the way back"
# A new session starts what the Startup folder holds: the installed program
# shows its warning, as it would when the store's PC starts. The operator
# goes back while it is still running: its program file is only read, as
# Windows lets a running program's file be, so Desfaz asks first; after Sim
# it asks to close Lumitape and waits until the program has been ended (its
# box lies under Desfaz's, so it is ended as the task manager would) and
# Repetir pressed; nothing has changed by then. The memo store was made
# read-only meanwhile: deleting it meets the error box, and Repetir once it
# may be written again goes on.
wait_window startup '^Lumitape$' 60
sleep 0.3
shot 07-lumitapetemp-at-start-up "$window"
chmod a-w "$(at Memos.lpd)"
start_program wayback 'C:\Pacote Atualização\Desfaz.exe'
wait_window wayback '^Desfazer a atualização do Lumitape$' 120
sleep 0.3
shot 08-way-back-question "$window"
answer "$window" shift+Tab space  # Sim (Não is the default)
question=$window
wait_window wayback '^Desfazer a atualização do Lumitape$' 120 "$question"
sleep 0.3
shot 10-program-open "$window"
program_open=$window
check [ -n "$(window_id '^Lumitape$')" ] -- "the program started with the session is no longer running"
check [ -f "$(at Lumitape110.bin)" ] -- "Desfaz changed the installation before Lumitape was closed"
# shellcheck disable=SC2046  # one word per process
kill $(prefix_pids 'Lumitape\.exe') 2>/dev/null || true
deadline=$((SECONDS + 30))
while [ -n "$(prefix_pids 'Lumitape\.exe')" ]; do
    [ $SECONDS -lt $deadline ] || fail "the program started with the session did not end"
    sleep 0.2
done
answer "$program_open" Return  # Repetir, the default
wait_window wayback '^Erro$' 120
sleep 0.3
shot 10-error-box "$window"
error_box=$window
chmod u+w "$(at Memos.lpd)"
answer "$error_box" Return  # Repetir, the default
deadline=$((SECONDS + 30))
while [ "$(window_id '^Erro$')" = "$error_box" ]; do
    [ $SECONDS -lt $deadline ] || fail "the error box did not close on Repetir"
    sleep 0.1
done
wait_window wayback '^Desfazer a atualização do Lumitape$' 120 "$program_open"
sleep 0.3
shot 09-way-back-done "$window"
answer "$window" Return
wait_end wayback
check [ "$(program_status wayback)" = 0 ] -- "Desfaz ended with code $(program_status wayback)"
check [ -f "$(at Renovex.desfeito.log)" ] -- "the run record was not put away as Renovex.desfeito.log"
check diff -r -q --exclude=Renovex.desfeito.log "$before" "$installation" -- \
    "the way back did not give the installation back: $(diff -r -q --exclude=Renovex.desfeito.log "$before" "$installation" | head -n 5)"
user=$(export_key 'HKCU\Software\VB and VBA Program Settings\Lumitape\Opções') || user=""
check [ -z "$(grep 'ImpNotaVda' <<<"$user")" ] -- "the options are still there: $user"
check [ -z "$(find "$drive_c/users" -ipath '*/Start Menu/Programs/Startup/Lumitape.lnk')" ] -- "Lumitape.lnk is still there"
wine_stop
check [ "$(saved_version)" = "$previous_version" ] -- "the version value is \"$(saved_version)\", not $previous_version again"

echo "screenshots: $shots"
echo "e2e-wine: PASS"
