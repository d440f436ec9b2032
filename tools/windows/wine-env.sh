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

# Creates the prefix when missing, then leaves a persistent wine server with
# Wine's own background processes (services, desktop) running, their output
# going nowhere, so no later program's caller waits on them.
wine_boot() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        timeout 300 wine wineboot --init >/dev/null 2>&1
        timeout 120 wineserver -w
    fi
    wineserver -p
    timeout 300 wine wineboot >/dev/null 2>&1
    # Windows drawn with Wine's own captions, since Xvfb has no window manager.
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    sleep 1
}

wine_stop() {
    wineserver -k 2>/dev/null || true
    timeout 60 wineserver -w 2>/dev/null || true
}
