# Sourced by the package scripts: the three files every update package ships
# beside the updater and the expansion program, whatever the platform.
#   add_shipped_files PROGRAM_FILE PACKAGE_DIR WORK_DIR
# PROGRAM_FILE is the new program file (the built LumitapeTemp); WORK_DIR is
# a scratch folder.

add_shipped_files() {
    local program=$1 package=$2 work=$3

    # mscompress writes NAME_ beside NAME; the package names it Lumitape.ex_.
    cp "$program" "$work/Lumitape.exe"
    (cd "$work" && mscompress Lumitape.exe)
    install -m 0644 "$work/Lumitape.exe_" "$package/Lumitape.ex_"

    # DadosMid.lpd: records of 22 bytes, a 2-byte little-endian code and a
    # 20-byte name in Windows-1252, padded with spaces.
    media() {
        printf "\\x$(printf %02x "$1")\\x00"
        local name
        name=$(printf '%s' "$2" | iconv -f UTF-8 -t CP1252)
        LC_ALL=C printf '%-20.20s' "$name"
    }
    {
        media 1 "Fita VHS"
        media 2 "DVD"
        media 3 "Vídeo CD"
        media 4 "Laserdisc"
    } > "$work/DadosMid.lpd"
    install -m 0644 "$work/DadosMid.lpd" "$package/DadosMid.lpd"

    printf '[Lumitape]\r\nVersao=1.2.1\r\nPastaDados=.\r\n\r\n[Impressao]\r\nPorta=LPT1\r\nColunas=80\r\n' \
        > "$work/Config.ini"
    install -m 0644 "$work/Config.ini" "$package/Config.ini"
}
