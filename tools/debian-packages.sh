# shellcheck shell=bash
# Sourced by the install scripts: Debian packages and locales installed only
# when missing, so that running an install script again, as ./run-tests.sh
# does on every run, asks nothing of apt-get (nor of sudo) once the machine has
# everything.
#   install_missing PACKAGE...  -> apt-get update and install of those not installed
#   generate_locale NAME        -> NAME (for example pt_BR.UTF-8) generated when missing
# Both run apt-get, dpkg and locale-gen as root: through sudo for another user.

debian_sudo=""
[ "$(id -u)" -eq 0 ] || debian_sudo=sudo
export DEBIAN_FRONTEND=noninteractive

# Installed means dpkg's state "installed": a package half-installed or only
# configured-but-removed is installed again.
missing_packages() {
    local package state
    for package; do
        state=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) || state=""
        [ "$state" = installed ] || echo "$package"
    done
}

install_missing() {
    local missing
    missing=$(missing_packages "$@")
    [ -n "$missing" ] || return 0
    # One word per package, on one line.
    # shellcheck disable=SC2086
    echo "install-deps: installing" $missing
    $debian_sudo apt-get update -qq
    # shellcheck disable=SC2086
    $debian_sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# "pt_BR.UTF-8" is listed by locale -a as "pt_BR.utf8".
locale_present() {
    local wanted
    wanted=$(tr '[:upper:]' '[:lower:]' <<<"$1" | sed 's/utf-8$/utf8/')
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qxF "$wanted"
}

# Debian's way: the locale enabled in /etc/locale.gen, then locale-gen, so
# that an upgrade of the locales package generates it again. localedef alone
# where there is no such list.
generate_locale() {
    local name=$1 language charset
    locale_present "$name" && return 0
    install_missing locales
    language=${name%%.*}
    charset=${name#*.}
    echo "install-deps: generating the locale $name"
    if [ -f /etc/locale.gen ]; then
        if grep -qE "^#? *$name $charset\$" /etc/locale.gen; then
            $debian_sudo sed -i -E "s/^# *($name $charset)\$/\\1/" /etc/locale.gen
        else
            echo "$name $charset" | $debian_sudo tee -a /etc/locale.gen >/dev/null
        fi
        $debian_sudo locale-gen >/dev/null
    fi
    locale_present "$name" || $debian_sudo localedef -i "$language" -f "$charset" "$name"
    locale_present "$name" || {
        echo "install-deps: the locale $name could not be generated" >&2
        return 1
    }
}
