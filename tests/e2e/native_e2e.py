#!/usr/bin/env python3
"""End-to-end run of the Linux programs, as an operator would run them.

Builds an update package from a native build and generates a previous-version
installation; the package's files are read-only, as on a CD, and what the
update puts in the installation must be writable. Answers from a pipe that end at the folder chooser must stop
Renovex with nothing changed. Then runs Renovex in a pseudo-terminal and answers
its boxes (OK to the warning; at the folder chooser a folder without the client
file, an empty line, then the installation folder; Yes to the shortcut, OK to
the final message), and reads the summary it prints last. While the client
file is held open by another process (the store's program), the folder is
refused with a box naming it and nothing changes; Repetir once it is closed
goes on. Then checks the
files, the registry and settings files and the autostart entry; runs the
updater a second time (it must ask about the installed version, and No must
change nothing); runs the installed program file, LumitapeTemp, which must
show its warning; and runs the way back, Desfaz, which must give back the
installation byte for byte and take away the version, the options and the
autostart entry, which were not there before. Last, on a file system too
small for the update (a 1 MB tmpfs, where the test may mount one; otherwise
it prints "SKIP: <what>: <why>", which run-tests.sh lists as a skip), the
free-space box comes before any change, and Repetir once the file system has
grown finishes the update.

usage: native_e2e.py BUILD_DIR
Prints "e2e: PASS" or "e2e: FAIL: <reason>" last; exit code 0 on pass.
"""
import datetime
import filecmp
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time

import update_files
from pty_terminal import Failed, Terminal, check

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PRODUCT_KEY = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvel\\Lumitape"
OPTIONS_KEY = "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Lumitape\\Opções"
# Three hours behind UTC all year.
STORE_TIME_ZONE = "BRT3"


def run(argv, **kwargs):
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, **kwargs)


def date_number_bytes(day):
    number = day.day * 1000000 + day.month * 10000 + day.year
    return struct.pack("<iH", number, 0)


def registry_values(path):
    """A .reg file's keys and, for each, its values as written after '='."""
    keys, key = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("[") and line.endswith("]"):
                key = keys.setdefault(line[1:-1], {})
            elif key is not None and line.startswith('"') and '"=' in line:
                name, value = line.split('"=', 1)
                key[name[1:]] = value
    return keys


def records(path, length):
    size = os.path.getsize(path)
    return size // length


def main():
    if len(sys.argv) != 2:
        print("usage: native_e2e.py BUILD_DIR", file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="renovex-e2e-")
    try:
        try:
            package = scenario(build, work)
            small_drive(build, work, package["package"], package["env"])
        finally:
            Terminal.close_all()
    except (Failed, subprocess.CalledProcessError, OSError) as failure:
        print(str(failure))
        print("(work folder kept: %s)" % work)
        print("e2e: FAIL: %s" % str(failure).splitlines()[0])
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("e2e: PASS")
    return 0


def scenario(build, work):
    # A folder name with a space and an accent, as stores had them.
    installation = os.path.join(work, "Loja Exemplo", "Lúmitape")
    before = os.path.join(work, "before")
    package = os.path.join(work, "pacote")
    config = os.path.join(work, "config")
    run([os.path.join(build, "tools", "make-sample-installation"), "--folder", installation, "--seed", "7",
         "--records", "60"])
    shutil.copytree(installation, before)
    run([os.path.join(SOURCE, "tools", "make-package.sh"), build, package])
    # Its files read-only, as copied from a CD: what the update puts in the
    # installation must still be files the store's program can write.
    for name in os.listdir(package):
        shipped = os.path.join(package, name)
        os.chmod(shipped, stat.S_IMODE(os.stat(shipped).st_mode) & ~(stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH))
    env = {"PATH": "/usr/bin:/bin", "HOME": os.path.join(work, "home"), "TERM": "xterm", "LC_ALL": "C.UTF-8",
           "XDG_CONFIG_HOME": config, "XDG_DATA_HOME": os.path.join(work, "data")}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    # One time zone for Renovex and for this script's "today", whatever the
    # runner's: a Brazilian store's, as a POSIX rule (no zone database needed).
    env["TZ"] = STORE_TIME_ZONE
    os.environ["TZ"] = STORE_TIME_ZONE
    time.tzset()
    os.makedirs(env["HOME"])

    # ---- answers from a pipe that end at the folder chooser: the program stops, nothing changed ----
    ended = subprocess.run([os.path.join(package, "Renovex")], input=b"\n", env=env, cwd=work,
                           capture_output=True, timeout=120)
    check(ended.returncode != 0, "Renovex went on when its input had ended")
    check("Selecione a pasta" in ended.stdout.decode("utf-8", "replace"), "the folder chooser was not reached")
    check(not os.path.exists(config), "the registry or settings were touched before the folder was chosen")
    check(not filecmp.dircmp(installation, before).diff_files and sorted(os.listdir(installation)) ==
          sorted(os.listdir(before)), "the installation changed although the input had ended")

    # ---- the update, answered as an operator would ----
    day = datetime.date.today()
    updater = Terminal([os.path.join(package, "Renovex")], env, work)
    updater.expect("+- Atualização do Lumitape", "ÚNICA VEZ.", "[[ OK ]]   [ Cancelar ]", "Resposta: ")
    updater.type("\r")
    updater.expect("Selecione a pasta onde está instalado o Lumitape no seu computador :",
                   "A pasta deve conter o arquivo DadosCli.lpd.", "Ctrl-D: encerra o Renovex.", "cancelar): ")
    # A folder without the client file: the chooser says so, and Renovex asks again.
    updater.type(work + "\r")
    updater.expect("A pasta %s não contém o arquivo DadosCli.lpd." % work, "Selecione a pasta", "cancelar): ")
    # An empty line gives up this choice; Renovex asks again.
    updater.type("\r")
    updater.expect("Selecione a pasta", "cancelar): ")
    # The store's program still has the client file open: the box names it
    # before anything changes; closed, Repetir goes on.
    with open(os.path.join(installation, "DadosCli.lpd"), "rb") as held:
        holder = subprocess.Popen(["sleep", "600"], stdin=held)
    try:
        updater.type(installation + "\r")
        updater.expect("O arquivo abaixo está aberto em outro programa:", "DadosCli.lpd",
                       "Feche o Lumitape", "Resposta: ")
        check(not filecmp.dircmp(installation, before).diff_files and
              sorted(n for n in os.listdir(installation) if n != "Renovex.log") == sorted(os.listdir(before)),
              "the installation changed before the file in use was closed")
    finally:
        holder.kill()
        holder.wait()
    updater.type("\r")
    updater.expect("+- Atualizando o Lumitape", "Criando Novos Arquivos...", "Clientes Responsáveis",
                   "Atualizando o Programa...", "Criando Atalhos...", "25%", timeout=300)
    updater.expect("+- Lumitape", "Deseja que o Lúmitape inicie sempre que o seu computador for ligado ?",
                   "[[ Sim ]]   [ Não ]", "Resposta: ")
    updater.type("s")
    updater.expect("+- Atualizando o Lumitape", "Criando Atalhos...", "100%", "+- Renovex",
                   "Atualização terminada.", "Você agora possui a versão 1.2.1 do Lumitape.", "Resposta: ")
    updater.type("\r")
    clients = records(os.path.join(before, "DadosCli.lpd"), 375)
    files = update_files.load(build)
    # A backup of each converted file, and the previous program (the sample has no shipped files).
    backups = len(files.converted) + 1
    updater.expect("Resumo da atualização:", "DadosCli.lpd: %d registros (375 → 347 bytes)" % clients,
                   "Cópias de segurança (%d): Lumitape.ant, DadosCli.ant" % backups, "Lumitape110.bin",
                   "Programa novo: Lumitape.exe", "Versão registrada: 1.2.1 (antes: nenhuma)",
                   "Registro da atualização: ")
    status = updater.wait()
    check(status == 0, "Renovex ended with code %s" % status)
    if day != datetime.date.today():
        raise Failed("the day changed during the run; run the test again")

    # ---- the installation ----
    def at(*parts):
        return os.path.join(installation, *parts)

    for name, backup, old, new, kind in files.converted:
        check(filecmp.cmp(at(backup), os.path.join(before, name), shallow=False), backup + " is not the old file")
        count = 1 if kind == "one" else max(records(os.path.join(before, name), old), 1 if kind == "at-least-one" else 0)
        check(os.path.getsize(at(name)) == count * new,
              "%s is %d bytes, not %d records of %d" % (name, os.path.getsize(at(name)), count, new))
        check(not os.path.exists(at(name[:-4] + ".x")), name + ": temporary file left behind")
    for name in files.new:
        check(os.path.isfile(at(name)), name + " was not created")
    check(os.path.getsize(at("Memos.lpd")) > 0 and os.path.getsize(at("RegMemos.lpd")) > 0,
          "the free texts did not reach the memo store")
    # The memo index: 8-byte records (start, length) covering the texts back to back.
    with open(at("RegMemos.lpd"), "rb") as f:
        index = f.read()
    check(len(index) % 8 == 0, "RegMemos.lpd is not made of 8-byte records")
    with open(at("Memos.lpd"), "rb") as f:
        texts = f.read()
    position = 1
    for start, length in struct.iter_unpack("<ii", index):
        check(start == position and length > 0, "memo index record (%d, %d) out of place" % (start, length))
        memo = texts[start - 1:start - 1 + length]
        check(memo.strip(b" ") == memo, "a memo begins or ends with a space: %r" % memo)
        position += length
    check(position - 1 == len(texts), "Memos.lpd holds bytes no memo names")
    for name in files.position:
        with open(at(name), "rb") as f:
            check(f.read() == date_number_bytes(day), name + " does not hold today's date number")
    check(filecmp.cmp(at("Lumitape110.bin"), os.path.join(before, "Lumitape.exe"), shallow=False),
          "Lumitape110.bin is not the previous program file")
    check(filecmp.cmp(at("Lumitape.exe"), os.path.join(build, "placeholder", "LumitapeTemp"), shallow=False),
          "Lumitape.exe is not the shipped program")
    check(os.access(at("Lumitape.exe"), os.X_OK), "the new program file cannot be run")
    check(not os.path.exists(at("Lumitape.ex_")), "the compressed program file was left behind")
    for name in ("DadosMid.lpd", "Config.ini"):
        check(filecmp.cmp(at(name), os.path.join(package, name), shallow=False), name + " is not the shipped one")
    for name in ("DadosMid.lpd", "Config.ini", "Lumitape.exe"):
        check(os.stat(at(name)).st_mode & stat.S_IWUSR, name + " is read-only, as the package's copy is")

    # ---- registry, settings and the autostart entry ----
    with open(os.path.join(config, "renovex", "local-machine.reg"), encoding="utf-8") as f:
        machine = f.read()
    check(machine.startswith("Windows Registry Editor Version 5.00\n"), "local-machine.reg has no header")
    product = registry_values(os.path.join(config, "renovex", "local-machine.reg")).get(PRODUCT_KEY, {})
    check(product.get("Versão") == '"1.2.1"', "the version is not stamped:\n" + machine)
    options = registry_values(os.path.join(config, "renovex", "current-user.reg")).get(OPTIONS_KEY, {})
    check(options.get("ImpNotaVda") == '"1"' and options.get("ImpNotaVdaCli") == '"1"',
          "the options are not set: %r" % options)
    with open(os.path.join(config, "autostart", "Lumitape.desktop"), encoding="utf-8") as f:
        entry = f.read().splitlines()
    check("Type=Application" in entry and "Name=Lumitape" in entry, "autostart entry: " + repr(entry))
    check('Exec="%s"' % at("Lumitape.exe") in entry, "autostart entry runs something else: " + repr(entry))

    # ---- a second run: the installed version is asked about; No changes nothing ----
    snapshot = {name: open(at(name), "rb").read() for name in os.listdir(installation)}
    again = Terminal([os.path.join(package, "Renovex")], env, work)
    again.expect("+- Atenção", "Esta versão do Lúmitape já está instalada no seu computador.",
                 "[[ Sim ]]   [ Não ]   [ Cancelar ]", "Resposta: ")
    again.type("n")
    check(again.wait() == 3, "the second run did not end with code 3 (nothing done)")
    check("ÚNICA VEZ" not in again.text(), "the second run went on after No")
    check({name: open(at(name), "rb").read() for name in os.listdir(installation)} == snapshot,
          "the second run changed the installation")

    # ---- the installed program is LumitapeTemp: its warning ----
    placeholder = Terminal([at("Lumitape.exe"), "--any", "argument"], env, installation)
    placeholder.expect("+- Lumitape", "Execute a atualização para a versão 1.2.2.",
                       "O nome do arquivo é Renov121122.exe.", "[[ OK ]]", "Resposta: ")
    placeholder.type("\x1b")
    check(placeholder.wait() == 0, "LumitapeTemp did not end like OK after Esc")

    # ---- the way back: the installation as it was, nothing left of the update ----
    wayback = Terminal([os.path.join(package, "Desfaz")], env, work)
    wayback.expect("Selecione a pasta onde está instalado o Lumitape no seu computador :")
    wayback.type(installation + "\r")
    wayback.expect("+- Desfazer a atualização do Lumitape", "Deseja desfazer a atualização do Lumitape desta pasta?",
                   "[ Sim ]   [[ Não ]]", "Resposta: ")
    wayback.type("s")
    wayback.expect("A versão anterior do Lumitape foi restaurada.", "Renovex.desfeito.log", "Resposta: ")
    wayback.type("\r")
    wayback.expect("Volta à versão anterior:", "DadosCli.lpd ← DadosCli.ant", "Memos.lpd removido")
    check(wayback.wait() == 0, "Desfaz did not end with code 0")
    kept = {name: open(at(name), "rb").read() for name in os.listdir(installation)}
    check(kept.pop("Renovex.desfeito.log", None) is not None, "the run record was not put away")
    check(kept == {name: open(os.path.join(before, name), "rb").read() for name in os.listdir(before)},
          "the installation is not as it was: " + repr(sorted(kept)))
    product = registry_values(os.path.join(config, "renovex", "local-machine.reg")).get(PRODUCT_KEY, {})
    check("Versão" not in product, "the version value is still there")
    options = registry_values(os.path.join(config, "renovex", "current-user.reg")).get(OPTIONS_KEY, {})
    check("ImpNotaVda" not in options and "ImpNotaVdaCli" not in options, "the options are still there")
    check(not os.path.exists(os.path.join(config, "autostart", "Lumitape.desktop")),
          "the autostart entry is still there")
    return {"package": package, "env": env}


def small_drive(build, work, package, env):
    """An installation on a file system too small for the update: the box says
    so before anything changes; once the file system has grown, Repetir goes
    on to the end. Needs mount rights (root); says why when it cannot run."""
    drive = os.path.join(work, "pequeno")
    os.makedirs(drive)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", drive], capture_output=True)
    if mounted.returncode != 0:
        # Named as a skip, which run-tests.sh counts and lists: never a pass.
        print("SKIP: native_e2e.py small file system: cannot mount a 1 MB tmpfs (%s)" %
              (mounted.stderr.decode("utf-8", "replace").strip() or "mount failed"), flush=True)
        return
    try:
        installation = os.path.join(drive, "Lumitape")
        run([os.path.join(build, "tools", "make-sample-installation"), "--folder", installation, "--seed", "7",
             "--records", "60"])
        before = {name: open(os.path.join(installation, name), "rb").read() for name in os.listdir(installation)}
        small_env = dict(env, XDG_CONFIG_HOME=os.path.join(work, "config-pequeno"))
        updater = Terminal([os.path.join(package, "Renovex")], small_env, work)
        updater.expect("ÚNICA VEZ.", "Resposta: ")
        updater.type("\r")
        updater.expect("Selecione a pasta", "cancelar): ")
        updater.type(installation + "\r")
        updater.expect("Não há espaço suficiente no disco", "Espaço necessário: ", "Espaço livre: ",
                       "Nenhum arquivo foi alterado.", "Resposta: ")
        now = {name: open(os.path.join(installation, name), "rb").read()
               for name in os.listdir(installation) if name != "Renovex.log"}
        check(now == before, "the small file system's installation changed before the update had room")
        run(["mount", "-o", "remount,size=64m", drive])
        updater.type("\r")  # Repetir, the default
        updater.expect("Deseja que o Lúmitape inicie sempre", "Resposta: ", timeout=300)
        updater.type("n")
        updater.expect("Atualização terminada.", "Resposta: ")
        updater.type("\r")
        check(updater.wait() == 0, "Renovex did not complete on the grown file system")
        with open(os.path.join(installation, "Renovex.log"), encoding="utf-8", errors="replace") as f:
            spaces = [line for line in f if line.startswith("espaco ")]
        check(len(spaces) == 2, "the record does not hold both space checks: %r" % spaces)
    finally:
        subprocess.run(["umount", drive], capture_output=True)


if __name__ == "__main__":
    sys.exit(main())
