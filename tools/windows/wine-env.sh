# Sourced by the Windows scripts: which Wine runs the Windows builds on this
# machine, and the environment of a private prefix below a given folder, with
# nothing reaching the user's own home.
#   wine_choose            -> decides between 32- and 64-bit Wine and says so;
#                             sets WINE_BITS (32 or 64) and WINE_PRESET (the
#                             preset whose build that Wine runs), then wine_use
#   wine_use BITS          -> the Wine for a build of that width: sets WINE
#                             (the loader to start programs with) and WINEARCH
#   wine_env_setup FOLDER  -> exports WINEPREFIX, WINEARCH, HOME, ...
#   machine_runs_32bit     -> whether 32-bit x86 Linux programs run here
#   pe_bits FILE           -> 32 or 64: the width of a Windows program
#
# The programs shipped are always the 32-bit ones ("windows" preset). Where
# 32-bit programs run, 32-bit Wine runs that build in a 32-bit prefix. Where
# they cannot (a kernel without 32-bit support), 32-bit Wine cannot start, so
# the same sources are built for 64-bit Windows ("windows64" preset) and run
# under 64-bit Wine in a 64-bit prefix. RENOVEX_WINE=32 or RENOVEX_WINE=64
# forces one or the other.

renovex_windows_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The locale of a Brazilian store's Windows, whose regional settings (buttons
# "Sim"/"Não", short date dd/MM/yyyy, decimal comma) Wine takes from the Unix
# locale of the same name: tools/windows/install-deps.sh generates it.
wine_store_locale=pt_BR.UTF-8

# Tried with the smallest 32-bit program there is, written on the spot: an
# ELF header, one loadable segment and the three instructions of exit(0)
# (xor ebx,ebx; mov eax,1; int 0x80). It needs nothing 32-bit installed: it
# runs where the kernel (or an emulator registered with it) runs 32-bit x86
# programs, and gives "Exec format error" elsewhere. A folder where nothing may
# be executed (a noexec /tmp) would say "no" for the wrong reason, so the probe
# goes to the first folder where a shell script runs.
machine_runs_32bit() {
    local folder work="" result=1
    for folder in "${TMPDIR:-/tmp}" /tmp "$renovex_windows_tools/../../build"; do
        mkdir -p "$folder" 2>/dev/null || continue
        work=$(mktemp -d "$folder/renovex-probe.XXXXXX" 2>/dev/null) || continue
        printf '#!/bin/sh\nexit 0\n' >"$work/control"
        chmod +x "$work/control"
        if "$work/control" 2>/dev/null; then
            break
        fi
        rm -rf "$work"
        work=""
    done
    [ -n "$work" ] || return 1
    {
        # ELF header: 32-bit, little-endian, executable, i386, entry 0x08048054,
        # program headers at 52, one of 32 bytes.
        printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00'
        printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00'
        printf '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00'
        # Program header: the whole 93-byte file loaded at 0x08048000, read and execute.
        printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08'
        printf '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'
        # Code: exit(0).
        printf '\x31\xdb\xb8\x01\x00\x00\x00\xcd\x80'
    } >"$work/probe"
    chmod +x "$work/probe"
    if "$work/probe" >/dev/null 2>&1; then
        result=0
    fi
    rm -rf "$work"
    return $result
}

# Decided once per run: the scripts a script starts inherit its decision
# (RENOVEX_WINE_CHOSEN) rather than probing and saying it again.
wine_choose() {
    local why
    if [ -n "${RENOVEX_WINE_CHOSEN:-}" ]; then
        WINE_BITS=$RENOVEX_WINE_CHOSEN
    else
        case ${RENOVEX_WINE:-} in
        32 | 64)
            WINE_BITS=$RENOVEX_WINE
            why="forced by RENOVEX_WINE=$RENOVEX_WINE"
            ;;
        "")
            if machine_runs_32bit; then
                WINE_BITS=32
                why="this machine runs 32-bit programs"
            else
                WINE_BITS=64
                why="this machine cannot run 32-bit programs"
            fi
            ;;
        *)
            echo "windows tests: RENOVEX_WINE must be 32 or 64, not \"$RENOVEX_WINE\"" >&2
            return 2
            ;;
        esac
        echo "windows tests: $WINE_BITS-bit Wine ($why)"
        export RENOVEX_WINE_CHOSEN=$WINE_BITS
    fi
    case $WINE_BITS in
    32) WINE_PRESET=windows ;;
    64) WINE_PRESET=windows64 ;;
    *)
        echo "windows tests: RENOVEX_WINE_CHOSEN must be 32 or 64, not \"$WINE_BITS\"" >&2
        return 2
        ;;
    esac
    wine_use "$WINE_BITS"
}

# 32-bit: the "wine" command, which starts the 32-bit loader. 64-bit: the
# 64-bit loader itself, since Debian's "wine" always tries the 32-bit one
# first; Wine starts the prefix's own processes with WINELOADER.
wine_use() {
    case $1 in
    32)
        WINE=wine
        WINEARCH=win32
        unset WINELOADER
        ;;
    64)
        if [ -x /usr/lib/wine/wine64 ]; then
            WINE=/usr/lib/wine/wine64
        else
            WINE=$(command -v wine64 || echo wine64)
        fi
        WINEARCH=win64
        export WINELOADER=$WINE
        ;;
    *)
        echo "wine_use: 32 or 64, not \"$1\"" >&2
        return 2
        ;;
    esac
}

wine_env_setup() {
    local root=$1
    : "${WINEARCH:?wine_use comes before wine_env_setup}"
    mkdir -p "$root/home" "$root/home/.cache" "$root/home/.config" "$root/home/.local/share"
    export WINEPREFIX="$root/prefix"
    export WINEARCH
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    export HOME="$root/home"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_DATA_HOME="$HOME/.local/share"
    # The same regional settings on every machine, whatever the caller's:
    # those of a Brazilian store (pt-BR, code page 1252), or with
    # RENOVEX_WINE_LOCALE=C.UTF-8 Wine's en-US (code page 1252 too). Wine
    # reads them at each start from LC_ALL, so one prefix is always run under
    # one locale.
    local locale=${RENOVEX_WINE_LOCALE:-$wine_store_locale}
    if ! wine_locale_ready "$locale"; then
        echo "wine: the locale $locale is not generated on this machine (tools/install-deps.sh generates $wine_store_locale)" >&2
        return 1
    fi
    export LANG=$locale LC_ALL=$locale
    unset LANGUAGE
}

# Whether the C library can switch to the locale: it then prints no warning.
wine_locale_ready() {
    [ -z "$(LC_ALL=$1 locale 2>&1 >/dev/null)" ]
}

# The prefix's regional settings as Windows programs read them (the values
# Wine writes for the user's locale): "LocaleName sShortDate sDecimal", for
# example "pt-BR dd/MM/yyyy ,"; "?" for a value not there. Wine's programs
# write them as they start, so a missing one is looked for again for a while.
wine_regional_settings() {
    local key='HKCU\Control Panel\International' name value line result
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        result=""
        for name in LocaleName sShortDate sDecimal; do
            value=""
            while IFS= read -r line; do
                line=${line%$'\r'}
                if [[ $line =~ ^[[:space:]]+${name}[[:space:]]+REG_SZ[[:space:]]+(.*)$ ]]; then
                    value=${BASH_REMATCH[1]}
                fi
            done < <(timeout 60 "$WINE" reg query "$key" /v "$name" 2>/dev/null)
            result+="${result:+ }${value:-?}"
        done
        [[ $result == *'?'* ]] || break
        sleep 1
    done
    echo "$result"
}

# Creates the prefix when missing, then leaves a persistent wine server with
# Wine's own background processes (services, desktop) running, their output
# going nowhere, so no later program's caller waits on them.
wine_boot() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        if ! timeout 300 "$WINE" wineboot --init >/dev/null 2>&1; then
            echo "wine: $WINE could not make the $WINEARCH prefix $WINEPREFIX" >&2
            [ "$WINEARCH" != win32 ] || machine_runs_32bit ||
                echo "wine: this machine cannot run 32-bit programs: run with RENOVEX_WINE=64" >&2
            return 1
        fi
        timeout 120 wineserver -w
    fi
    wineserver -p
    timeout 300 "$WINE" wineboot >/dev/null 2>&1
    # Windows drawn with Wine's own captions, since Xvfb has no window manager.
    timeout 60 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    sleep 1
}

wine_stop() {
    wineserver -k 2>/dev/null || true
    timeout 60 wineserver -w 2>/dev/null || true
}

# The optional header's magic number: 0x10b for PE32, 0x20b for PE32+.
pe_bits() {
    local header magic
    header=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$header" ] || return 1
    magic=$(od -An -tx1 -j$((header + 24)) -N2 "$1" 2>/dev/null | tr -d ' ')
    case $magic in
    0b01) echo 32 ;;
    0b02) echo 64 ;;
    *) return 1 ;;
    esac
}
