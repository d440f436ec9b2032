#!/usr/bin/env bash
# Try the updater for real on this machine: installs what is missing, builds
# the release programs, generates a sample installation of the previous
# version of Lumitape and the update package, then runs Renovex from the
# package folder. Everything it makes lies in build/demo/, made afresh on
# every run; the registry and settings files and the autostart entry go to
# build/demo/config/ instead of ~/.config.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
demo="$root/build/demo"

RENOVEX_NATIVE_ONLY=1 ./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" \
    --target Renovex Desfaz LumitapeTemp renovex_expand make-sample-installation

rm -rf -- "$demo"
mkdir -p "$demo"
./build/release/tools/make-sample-installation --folder "$demo/Lumitape" --seed 2001 --records 400
./tools/make-package.sh build/release "$demo/pacote" >/dev/null

cat <<INFO

==============================================================================
 Renovex is about to run from the update package: $demo/pacote

 It asks, in Portuguese:
   1. the run-once warning            -> press Enter (OK)
   2. "Selecione a pasta onde está instalado o Lumitape no seu computador :"
      -> type this folder and press Enter:

          $demo/Lumitape

   3. at the end, whether Lumitape should start with the computer -> S (Sim)
   4. "Atualização terminada."        -> Enter
 In every box: Enter presses the [[default]] button, a button's first letter
 presses that button, Esc presses Cancelar.
==============================================================================
INFO
if [ -t 0 ]; then read -r -p "Press Enter to start Renovex... " _; fi

status=0
(cd "$demo/pacote" && XDG_CONFIG_HOME="$demo/config" ./Renovex) || status=$?

# What each exit code means (the README lists them).
case $status in
    0) meaning="the update completed" ;;
    1) meaning="the update ended with parts missing or errors ignored; run Renovex again" ;;
    2) meaning="stopped (Anular, or the input ended)" ;;
    3) meaning="nothing done at the operator's choice" ;;
    *) meaning="interrupted" ;;
esac
echo
echo "Renovex ended with code $status: $meaning."
record="$demo/Lumitape/Renovex.log"
if [ "$status" -ne 0 ]; then
    if [ -f "$record" ]; then echo "Its run record: $record"; fi
    exit "$status"
fi

echo "What it changed, from the summary that closes its run record ($record):"
# Each summary line is a quoted value with backslash escapes, closed by its checksum.
sed -n -e 's/^resumo "\(.*\)" \[[0-9a-f]*\]$/  \1/' -e 's/\\\\/\//g' -e 's/^  /  /p' "$record"
cat <<RESULT
  Outside the installation folder:
    $demo/config/renovex/local-machine.reg   "Versão"="1.2.1"
    $demo/config/renovex/current-user.reg    options ImpNotaVda and ImpNotaVdaCli
    $demo/config/autostart/Lumitape.desktop  the start-up shortcut (if you said Sim)

To put the previous version back (it asks first; type the same folder):
    (cd $demo/pacote && XDG_CONFIG_HOME=$demo/config ./Desfaz)
RESULT
exit "$status"
