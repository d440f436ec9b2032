# Sourced by the Windows scripts: the environment of a private 32-bit Wine
# prefix below a given folder, with nothing reaching the user's own home.
#   wine_env_setup FOLDER   -> exports WINEPREFIX, WINEARCH, HOME, ...
wine_env_setup() {
    local root=$1
    mkdir -p "$root/home" "$root/home/.cache" "$root/home/.config" "$root/home/.local/share"
    export WINEPREFIX="$root/prefix"
    export WINEARCH=win32
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    export HOME="$root/home"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_DATA_HOME="$HOME/.local/share"
    # The same regional settings on every machine (Wine's en-US, code page
    # 1252), whatever locales the host has installed.
    export LANG=C.UTF-8
    unset LC_ALL LANGUAGE
}

# Creates the prefix when missing and leaves a persistent wine server running.
wine_boot() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wine wineboot --init >/dev/null 2>&1
    else
        wine wineboot >/dev/null 2>&1
    fi
    wineserver -w || true
    wineserver -p
}

wine_stop() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
