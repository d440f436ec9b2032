#!/usr/bin/env python3
"""Interrupted updates finish as uninterrupted ones, on the real Linux programs.

Makes a previous-version installation (with an old DadosMid.lpd and Config.ini
of its own, so that those are set aside too) and the update package, and runs
one uninterrupted update as the reference.

Then kills Renovex with SIGKILL at chosen system calls, injected by strace
(without -f: only Renovex dies, never the expansion program it starts; the
injected call does not run). The points are taken from one traced run: every
rename, unlink, fsync and process start, every write of a registry or shortcut
file, every line of the run record, and writes and opens spread over the data
files, the memo store, the cash file and the program replacement. SIGKILL loses
nothing the program had handed to the system, so kills with no change of the
disk between them leave the same files: of those, one is run. After each kill
every original file must still be on the disk, as itself or as its backup; then
Renovex runs again, answered as an operator would, must end with code 0 and
leave the installation folder byte for byte as the reference's (the run record
aside), and the registry, settings and autostart entry equal to it. Once, the
run after a kill inside the memo store's writes is killed in turn while it cuts
the memo store back, and a third run must still give the reference result.

Also, in a pseudo-terminal: SIGINT while the data files are being converted
(sent by strace at the first write of the second one) must end Renovex with code 130 and the notice that the next run continues it,
and the next run must give the reference result; SIGTERM while a box waits for
a key must end it with code 143, change nothing, and give the terminal back in
its normal mode.

usage: kill_resume.py BUILD_DIR
Prints "kill-resume: PASS" or "kill-resume: FAIL: <reason>" last; exit code 0
on pass. The work folder is kept on failure. RENOVEX_JOBS sets how many runs go
at once (default: 2, at most the number of processors).
"""
import concurrent.futures
import os
import queue
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

import update_files
from pty_terminal import Failed, Terminal, check

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

RECORD = "Renovex.log"
# Each converted or set-aside file and the backup its original bytes end in
# (read from the build in main).
ORIGINALS = []
# An installation's own media kinds and configuration, older than the shipped ones.
OLD_MEDIA = b"\x01\x00" + b"Fita VHS".ljust(20) + b"\x02\x00" + b"Fita Beta".ljust(20)
OLD_CONFIG = b"[Lumitape]\r\nVersao=1.1.0\r\nPastaDados=.\r\n"

INTERRUPTED_NOTICE = "Atualização interrompida. Execute o Renovex novamente para continuar de onde ela parou."
UNCHANGED_NOTICE = "Renovex interrompido. Nenhum arquivo foi alterado."

# Calls at which every call is a kill point, and those of which some are.
EVERY_CALL = {"rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat", "fsync", "fdatasync",
              "ftruncate", "truncate", "clone", "clone3", "fork", "vfork"}
SOME_CALLS = {"pwrite64", "write", "openat"}
# Calls that change what is on the disk (for an open, only with O_CREAT or O_TRUNC;
# for a write, only to a file). A child started may write files too.
DISK_CHANGES = {"write", "writev", "pwrite64", "pwritev", "pwritev2", "sendfile", "copy_file_range", "splice",
                "fallocate", "truncate", "ftruncate", "rename", "renameat", "renameat2", "link", "linkat", "symlink",
                "symlinkat", "unlink", "unlinkat", "rmdir", "mkdir", "mkdirat", "chmod", "fchmod", "fchmodat",
                "chown", "fchown", "fchownat", "lchown", "utimensat", "utime", "utimes", "futimesat", "open",
                "openat", "openat2", "creat", "clone", "clone3", "fork", "vfork", "execve"}
RUN_TIMEOUT = 300  # seconds; a guard against a run that hangs


# ---------------------------------------------------------------- answering Renovex through pipes

def answer_for(screen, folder, finished):
    """The operator's answer to the box or chooser on the screen, or None when no operator expects it.
    "Already updated" is right only when an earlier run had finished everything."""
    if "já foi atualizado" in screen and finished:
        return ""
    if "+- Erro" in screen or "NÃO foi concluída" in screen or "já foi atualizado" in screen:
        return None
    if "ÚNICA VEZ" in screen:
        return ""
    if "já está instalada" in screen or "é posterior" in screen:
        return "s"
    if "Caminho da pasta" in screen:
        return folder
    if "A atualização anterior" in screen:
        return "s"
    if "inicie sempre que o seu computador for ligado" in screen:
        return "s"
    if "Atualização terminada." in screen:
        return ""
    return None


class Conversation:
    """One run of Renovex (perhaps under strace) answered through pipes as its boxes appear."""

    def __init__(self, argv, env, cwd, folder, stderr_path, finished=False):
        self.folder = folder
        self.finished = finished
        self.output = b""
        self.unexpected = None  # the screen of a box no operator expects
        with open(stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=stderr)
        self.stderr_path = stderr_path

    def run(self):
        fd = self.process.stdout.fileno()
        deadline = time.monotonic() + RUN_TIMEOUT
        since_answer = 0
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                self.process.kill()
                self.process.wait()
                raise Failed("a run did not end; its screen read:\n" + self.screen())
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                break
            self.output += chunk
            screen = self.output[since_answer:].decode("utf-8", "replace")
            if not screen.endswith("): ") or ("Resposta (" not in screen and "Caminho da pasta" not in screen):
                continue
            answer = answer_for(screen, self.folder, self.finished)
            if answer is None:
                self.unexpected = screen
                self.process.kill()
                break
            since_answer = len(self.output)
            try:
                self.process.stdin.write(answer.encode("utf-8") + b"\n")
                self.process.stdin.flush()
            except BrokenPipeError:
                pass
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        self.process.stdout.close()
        try:
            return self.process.wait(timeout=max(1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failed("a run closed its output but did not end")

    def screen(self):
        return self.output.decode("utf-8", "replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")


# ---------------------------------------------------------------- folders and their comparison

def snapshot_tree(top, skip=()):
    """Every file under top: relative name -> (permission bits, bytes)."""
    files = {}
    for folder, subfolders, names in os.walk(top):
        subfolders.sort()
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, top)
            if relative in skip:
                continue
            with open(path, "rb") as f:
                files[relative] = (os.lstat(path).st_mode & 0o7777, f.read())
        for name in subfolders:
            files[os.path.relpath(os.path.join(folder, name), top) + "/"] = (None, b"")
    return files


def config_snapshot(config):
    """The registry and settings files and the autostart entry; stray files apart."""
    kept = {}
    stray = []
    for sub in ("renovex", "autostart"):
        folder = os.path.join(config, sub)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            wanted = name.endswith(".reg") if sub == "renovex" else name == "Lumitape.desktop"
            if wanted:
                with open(os.path.join(folder, name), "rb") as f:
                    kept[sub + "/" + name] = f.read()
            else:
                stray.append(sub + "/" + name)
    return kept, stray


def differences(got, expected, what):
    lines = []
    for name in sorted(set(got) | set(expected)):
        if name not in got:
            lines.append("%s: %s is missing" % (what, name))
        elif name not in expected:
            lines.append("%s: %s should not be there (%d bytes)" % (what, name, len(got[name][1])))
        elif got[name][1] != expected[name][1]:
            a, b = got[name][1], expected[name][1]
            first = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            lines.append("%s: %s differs (%d bytes, reference %d; first difference at byte %d)" %
                         (what, name, len(a), len(b), first))
        elif got[name][0] != expected[name][0]:
            lines.append("%s: %s has mode %o, reference %o" % (what, name, got[name][0], expected[name][0]))
    return lines


def config_differences(got, expected):
    return differences({k: (None, v) for k, v in got.items()}, {k: (None, v) for k, v in expected.items()}, "config")


def originals_lost(installation, originals):
    """Originals of which no byte-for-byte copy is left under their own or their backup name."""
    lost = []
    for name, backup in ORIGINALS:
        if name not in originals:
            continue
        found = False
        for candidate in (name, backup):
            path = os.path.join(installation, candidate)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    found = found or f.read() == originals[name]
        if not found:
            lost.append("%s (neither %s nor %s holds it)" % (name, name, backup))
    return lost


# ---------------------------------------------------------------- places where runs happen

class Slot:
    """A fixed installation folder and config folder; each job runs in one slot at a time."""

    def __init__(self, work, index, original, env_base):
        self.root = os.path.join(work, "slot%d" % index)
        self.installation = os.path.join(self.root, "Loja Exemplo", "Lúmitape")
        self.config = os.path.join(self.root, "config")
        self.home = os.path.join(self.root, "home")
        self.original = original
        self.env = dict(env_base, HOME=self.home, XDG_CONFIG_HOME=self.config,
                        XDG_DATA_HOME=os.path.join(self.root, "data"))
        # Under ptrace the leak checker cannot run; traced runs and the run
        # they are counted against must do the same system calls.
        self.traced_env = dict(self.env)
        self.traced_env["ASAN_OPTIONS"] = (self.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        self.reference = None
        self.reference_config = None
        self.runs = 0

    def fresh(self):
        for folder in (self.installation, self.config, os.path.join(self.root, "data")):
            shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(os.path.dirname(self.installation), exist_ok=True)
        shutil.copytree(self.original, self.installation)

    def converse(self, argv, traced=False, finished=False):
        self.runs += 1
        stderr = os.path.join(self.root, "stderr-%d.txt" % self.runs)
        run = Conversation(argv, self.traced_env if traced else self.env, self.root, self.installation, stderr,
                           finished)
        code = run.run()
        return code, run

    def keep(self, name):
        """Copies the slot's folders aside, for a failure to be looked at."""
        target = os.path.join(self.root, name)
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(self.installation, os.path.join(target, "installation"), symlinks=True)
        if os.path.isdir(self.config):
            shutil.copytree(self.config, os.path.join(target, "config"), symlinks=True)
        return target


def run_failure(what, code, run):
    text = "%s ended with code %s" % (what, code)
    if run.unexpected is not None:
        text += "; a box no operator expects appeared:\n" + run.unexpected[-1500:]
    else:
        text += "; the screen ended:\n" + run.screen()[-1500:]
    errors = run.stderr().strip()
    if errors:
        text += "\nstderr:\n" + errors[-3000:]
    return text


# ---------------------------------------------------------------- the traced run and the kill points

STRACE_ESCAPE = re.compile(rb"\\(x[0-9a-fA-F]{2}|[0-7]{1,3}|.)")


def unescape(text):
    """A string as strace prints it, back to the name it stands for."""
    simple = {b"n": b"\n", b"t": b"\t", b"r": b"\r", b"v": b"\v", b"f": b"\f"}

    def one(match):
        code = match.group(1)
        if code[:1] == b"x" and len(code) == 3:
            return bytes([int(code[1:], 16)])
        if code[:1].isdigit():
            return bytes([int(code, 8)])
        return simple.get(code, code)
    return STRACE_ESCAPE.sub(one, text.encode("latin-1")).decode("utf-8", "replace")


CALL_LINE = re.compile(r'^([a-z0-9_]+)\((.*)\) += (.*)$')
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
FD_PATH = re.compile(r'^-?\d+<((?:[^>\\]|\\.)*)>')


class Event:
    def __init__(self, call, number, paths, flags, stage, changes_before, failed=False):
        self.call = call
        self.number = number  # the how-manyth call of its kind
        self.paths = paths  # names relative to the slot: inst/..., config/..., package/...
        self.flags = flags
        self.stage = stage
        # Calls that changed the disk before this one: a kill here leaves the
        # same files as a kill at any other call with the same count.
        self.changes_before = changes_before
        self.same_state = []  # other calls a kill at this one stands for
        # The call failed in the traced run (an unlink of a temporary file
        # that was not there): a kill before it leaves nothing to look for.
        self.failed = failed

    def name(self):
        return "%s#%d" % (self.call, self.number)

    def where(self):
        if self.call in ("clone", "clone3", "fork", "vfork"):
            place = "starts the expansion program"
        elif self.paths:
            place = " -> ".join(self.paths)
        else:
            place = "?"
        text = "%s %s [%s]" % (self.name(), place, self.stage)
        if self.same_state:
            text += " (same files as a kill at %s)" % ", ".join(event.name() for event in self.same_state)
        return text


class DiskChanges:
    """Tells which calls change what is on the disk, following which files exist."""

    def __init__(self, existing):
        self.existing = set(existing)

    def changes(self, call, paths, arguments, result):
        if call not in DISK_CHANGES or result.startswith("-1 "):
            return False
        if call in ("open", "openat", "openat2", "creat"):
            name = paths[-1] if paths else ""
            # Opening a file that exists, without emptying it, changes nothing.
            created = name not in self.existing
            self.existing.add(name)
            return (call == "creat" or "O_TRUNC" in arguments or "O_EXCL" in arguments or
                    ("O_CREAT" in arguments and created))
        if call in ("write", "writev", "pwrite64", "pwritev", "pwritev2", "sendfile", "splice", "copy_file_range",
                    "fallocate"):
            target = paths[0] if paths else ""
            return not target.startswith(("pipe:", "socket:", "/dev/", "anon_inode:"))
        if call in ("rename", "renameat", "renameat2", "link", "linkat") and len(paths) == 2:
            if not call.startswith("link"):
                self.existing.discard(paths[0])
            self.existing.add(paths[1])
        if call in ("unlink", "unlinkat") and paths:
            self.existing.discard(paths[-1])
        return True


def parse_calls(lines, slot, package, as_named=False):
    """(call, the names in its arguments, its arguments, its result) for each system call line strace wrote;
    names relative to the slot's folders, temporary names' random part hidden, unless as_named."""
    roots = [(slot.installation, "inst"), (slot.config, "config"), (package, "package")]

    def relative(name):
        if as_named:
            return name
        for root, label in roots:
            if name == root or name.startswith(root + "/"):
                name = label + name[len(root):]
                break
        return re.sub(r"\.tmp-[A-Za-z0-9]{6}$", ".tmp-XXXXXX", name)

    calls = []
    for line in lines:
        match = CALL_LINE.match(line)
        if not match:
            continue
        call, arguments, result = match.groups()
        fd = FD_PATH.match(arguments)
        if fd:  # a call on an open file: the file's name, not the data
            paths = [relative(unescape(fd.group(1)))]
        else:
            paths = [relative(unescape(q)) for q in QUOTED.findall(arguments)]
        calls.append((call, paths, arguments, result))
    return calls


def stage_after(stage, call, paths, flags):
    """What the run is doing, told from the files it opens."""
    if call == "openat" and paths:
        name = paths[0]
        if name.startswith("inst/") and name.endswith(".x"):
            return "converting " + name[5:-2]
        if name.startswith("inst/.") and name.endswith(".copy-renovex"):
            return "copying " + name[6:-len(".copy-renovex")]
        if name.startswith("config/renovex/"):
            return "writing " + os.path.basename(name).split(".tmp-")[0]
        if name.startswith("config/autostart/"):
            return "writing the autostart entry"
        if name.startswith("inst/PosLiv") or name.startswith("inst/PosFt"):
            return stage if "O_TRUNC" in flags else "cash book date"
    if call in ("clone", "clone3", "fork", "vfork"):
        return "expanding Lumitape.exe"
    if call in ("unlink", "unlinkat") and paths and paths[-1].endswith("Lumitape.ex_"):
        return "program replacement"
    if call == "openat" and paths and "O_TRUNC" in flags and paths[0].startswith("inst/") and stage == "start":
        return "creating the new files"
    return stage


def traced_events(slot, package, trace_path, existing=None):
    """The traced calls, each with what it did and how many changes of the disk came before it."""
    with open(trace_path, encoding="latin-1") as f:
        calls = parse_calls(f.read().splitlines(), slot, package)
    if existing is None:
        existing = ["inst/" + name for name in os.listdir(slot.original)]
    disk = DiskChanges(existing)
    events = []
    counts = {}
    changes = 0
    stage = "start"
    for call, paths, arguments, result in calls:
        counts[call] = counts.get(call, 0) + 1
        stage = stage_after(stage, call, paths, arguments)
        events.append(Event(call, counts[call], paths, arguments, stage, changes, result.startswith("-1 ")))
        if disk.changes(call, paths, arguments, result):
            changes += 1
    return events


def spread(items, count):
    """count items evenly spread over the list, first and last included; one is the middle one."""
    if len(items) <= count:
        return list(items)
    if count == 1:
        return [items[len(items) // 2]]
    return [items[round(i * (len(items) - 1) / (count - 1))] for i in range(count)]


def choose_kill_points(events):
    """The kill points, one for each different state of the disk they leave."""
    chosen = []
    groups = {}
    for event in events:
        first = event.paths[0] if event.paths else ""
        mine = first.startswith("inst/") or first.startswith("config/")
        if event.call in EVERY_CALL:
            chosen.append(event)
        elif event.call == "write" and mine:
            chosen.append(event)  # registry, settings and autostart files
        elif event.call == "pwrite64" and first == "inst/" + RECORD:
            chosen.append(event)  # each line of the run record: the event happened, its line not yet
        elif event.call in SOME_CALLS and mine and "O_DIRECTORY" not in event.flags:
            # Opens are grouped by what the run is doing, writes by file too.
            group = "" if event.call == "openat" and not first.endswith(("Memos.lpd", RECORD)) else first
            groups.setdefault((event.call, group, event.stage), []).append(event)
    opened = set()
    for (call, name, stage), group in groups.items():
        memo = name in ("inst/Memos.lpd", "inst/RegMemos.lpd")
        if call == "openat" and (memo or name == "inst/" + RECORD):
            # Opened again for every memo and every line: only the creation
            # differs from a kill at the write that follows the open.
            if name not in opened:
                chosen.append(group[0])
                opened.add(name)
        elif call == "openat":
            chosen.extend(spread(group, 3))
        else:
            chosen.extend(spread(group, 3 if memo else 1))
    # SIGKILL loses nothing already handed to the system, so kills between the
    # same two changes of the disk leave the same files: one of them is run,
    # a rename, unlink or process start first, then a sync, then a write.
    rank = {"fsync": 1, "fdatasync": 1, "pwrite64": 2, "write": 2, "openat": 3}
    states = {}
    for event in chosen:
        states.setdefault(event.changes_before, []).append(event)
    points = []
    for same in states.values():
        same.sort(key=lambda event: (rank.get(event.call, 0), event.changes_before))
        same[0].same_state = sorted(set(same[1:]), key=lambda event: (event.call, event.number))
        points.append(same[0])
    return sorted(points, key=lambda event: event.changes_before)


# ---------------------------------------------------------------- one kill point

def kill_at(slot, renovex, package, event):
    """Runs Renovex until strace kills it at the event; problems of the harness, or none."""
    kill_log = os.path.join(slot.root, "kill-trace.txt")
    code, run = slot.converse(["strace", "-qq", "-y", "-o", kill_log, "-e", "trace=" + event.call,
                               "-e", "inject=%s:signal=SIGKILL:when=%d" % (event.call, event.number), renovex],
                              traced=True)
    if run.unexpected is not None or code != -signal.SIGKILL:
        return ["harness: the run to be killed " + run_failure("did not die by SIGKILL; it", code, run)]
    with open(kill_log, encoding="latin-1") as f:
        lines = f.read().splitlines()
    calls = parse_calls(lines, slot, package)
    killed = calls[-1] if calls else None
    if (not lines or "killed by SIGKILL" not in lines[-1] or len(calls) != event.number or killed[0] != event.call
            or killed[3] != "?"):
        return ["harness: the kill did not land on %s; strace ended:\n%s" % (event.where(), "\n".join(lines[-3:]))]
    if killed[1] != event.paths:
        return ["harness: %s hit %s in the killed run, not %s" % (event.where(), killed[1], event.paths)]
    # The injected call must not have run: a rename's source or an unlinked file is still there.
    if event.call in ("rename", "renameat", "renameat2", "link", "unlink", "unlinkat") and not event.failed:
        if not os.path.exists(parse_calls(lines, slot, package, as_named=True)[-1][1][0]):
            return ["harness: %s ran although the kill came before it" % event.where()]
    return []


def resume(slot, renovex, originals):
    """Checks what a kill left, then runs Renovex to the end and compares with the reference."""
    problems = []
    lost = originals_lost(slot.installation, originals)
    if lost:
        problems.append("originals lost after the kill: " + "; ".join(lost))
    finished_before = (snapshot_tree(slot.installation, {RECORD}) == slot.reference and
                       config_snapshot(slot.config)[0] == slot.reference_config)
    code, run = slot.converse([renovex], finished=finished_before)
    if run.unexpected is not None or code != 0:
        problems.append(run_failure("the run after the kill", code, run))
        return problems
    problems += differences(snapshot_tree(slot.installation, {RECORD}), slot.reference, "installation")
    config, stray = config_snapshot(slot.config)
    problems += config_differences(config, slot.reference_config)
    if stray:
        problems.append("left in the config folder after the next run: " + ", ".join(stray))
    errors = run.stderr()
    if "ERROR: AddressSanitizer" in errors or "runtime error:" in errors or "LeakSanitizer" in errors:
        problems.append("the run after the kill reported:\n" + errors[-3000:])
    return problems


def kill_and_resume(slot, renovex, package, event, originals):
    """Problems found at one kill point; an empty list when it passed."""
    slot.fresh()
    return kill_at(slot, renovex, package, event) or resume(slot, renovex, originals)


def second_kill_points(events):
    """In a run that goes on after a kill: where it cuts back the memo store, and just after."""
    cuts = [index for index, event in enumerate(events) if event.call in ("ftruncate", "truncate")]
    chosen = [events[index] for index in cuts]
    later = events[cuts[-1] + 1:] if cuts else events
    for name in ("inst/Memos.lpd", "inst/RegMemos.lpd", "inst/" + RECORD):
        chosen += [event for event in later if event.call == "pwrite64" and event.paths == [name]][:1]
    chosen += [event for event in later if event.call.startswith("rename")][:2]
    states = {}
    for event in chosen:
        states.setdefault(event.changes_before, event)
    return sorted(states.values(), key=lambda event: event.changes_before)


def kill_twice(slot, renovex, package, first, originals):
    """A kill, then a kill of the next run while it repairs what the first left; then a third run."""
    slot.fresh()
    problems = kill_at(slot, renovex, package, first)
    if problems:
        return [], problems
    state = os.path.join(slot.root, "after-first-kill")
    shutil.rmtree(state, ignore_errors=True)
    shutil.copytree(slot.installation, os.path.join(state, "inst"))
    if os.path.isdir(slot.config):
        shutil.copytree(slot.config, os.path.join(state, "config"))
    trace = os.path.join(slot.root, "resume-trace.txt")
    code, run = slot.converse(["strace", "-qq", "-y", "-o", trace, renovex], traced=True)
    if run.unexpected is not None or code != 0:
        return [], [run_failure("the traced run after the kill at " + first.name(), code, run)]
    existing = ["inst/" + name for name in os.listdir(os.path.join(state, "inst"))]
    if os.path.isdir(os.path.join(state, "config")):
        for folder, _, names in os.walk(os.path.join(state, "config")):
            existing += ["config/" + os.path.relpath(os.path.join(folder, n), os.path.join(state, "config"))
                         for n in names]
    events = traced_events(slot, package, trace, existing)
    seconds = second_kill_points(events)
    if not seconds:
        return [], ["the run after the kill at %s gave no point for a second kill: nothing was checked" % first.name()]
    results = []
    for second in seconds:
        for folder in (slot.installation, slot.config):
            shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(os.path.join(state, "inst"), slot.installation)
        if os.path.isdir(os.path.join(state, "config")):
            shutil.copytree(os.path.join(state, "config"), slot.config)
        where = "%s, then %s" % (first.name(), second.where())
        results.append((where, kill_at(slot, renovex, package, second) or
                        resume(slot, renovex, originals)))
    return results, []


# ---------------------------------------------------------------- pseudo-terminal runs

def interrupt_during_conversion(slot, renovex):
    """Ctrl-C's SIGINT while the data files are converted; then the next run finishes the update.

    strace sends the signal as Renovex enters its first write of the second
    data file's converted file (DadosDep.x): the first file is converted, the
    cash file far off, whatever the speed of the machine."""
    slot.fresh()
    converted = os.path.join(slot.installation, "DadosDep.x")
    trace = os.path.join(slot.root, "interrupt-trace.txt")
    # Leak checks cannot run under strace (the traced runs leave them out too).
    program = Terminal([shutil.which("strace"), "-qq", "-o", trace, "-P", converted, "-e", "trace=pwrite64",
                        "-e", "signal=SIGINT", "-e", "inject=pwrite64:signal=SIGINT:when=1", renovex],
                       dict(slot.traced_env, TERM="xterm"), slot.root, timeout=120)
    try:
        program.expect("ÚNICA VEZ.", "Resposta: ")
        program.type("\r")
        program.expect("Caminho da pasta (linha vazia = cancelar): ")
        program.type(slot.installation + "\r")
        status = program.wait()
        screen = program.text()
    finally:
        program.close()
    with open(trace, encoding="latin-1") as f:
        traced = f.read().splitlines()
    check(len(traced) >= 2 and traced[0].startswith("pwrite64(") and "SIGINT" in traced[1],
          "harness: SIGINT was not sent at the first write of DadosDep.x; strace wrote:\n" + "\n".join(traced[:5]))
    check(status == 130, "SIGINT ended Renovex with code %s, not 130; the screen ended:\n%s" % (status, screen[-1500:]))
    check(INTERRUPTED_NOTICE in screen[program.seen:], "after SIGINT the screen did not say how to go on:\n" +
          screen[-1500:])
    at = slot.installation
    check(os.path.exists(os.path.join(at, "DadosCli.ant")) and not os.path.exists(os.path.join(at, "DadosDep.ant")),
          "after SIGINT at the conversion of DadosDep.lpd, DadosCli.lpd was not converted or DadosDep.lpd was")
    code, run = slot.converse([renovex])
    check(code == 0 and run.unexpected is None, run_failure("the run after SIGINT", code, run))
    problems = differences(snapshot_tree(at, {RECORD}), slot.reference, "installation")
    problems += config_differences(config_snapshot(slot.config)[0], slot.reference_config)
    check(not problems, "after SIGINT and a second run:\n" + "\n".join(problems))


def terminate_at_a_box(slot, renovex):
    """SIGTERM while the run-once warning waits for a key: nothing changed, the terminal restored."""
    slot.fresh()
    before = snapshot_tree(slot.installation)
    program = Terminal([renovex], dict(slot.env, TERM="xterm"), slot.root, timeout=120)
    try:
        program.expect("ÚNICA VEZ.", "Resposta: ")
        # The box switches to key-by-key input just after showing its prompt.
        deadline = time.monotonic() + 30
        while termios.tcgetattr(program.fd)[3] & (termios.ECHO | termios.ICANON):
            check(time.monotonic() < deadline, "the terminal was not in key-by-key mode while the box waited")
            time.sleep(0.01)
        os.kill(program.pid, signal.SIGTERM)
        status = program.wait()
        after = termios.tcgetattr(program.fd)[3]
        screen = program.text()
    finally:
        program.close()
    check(status == 143, "SIGTERM ended Renovex with code %s, not 143; the screen ended:\n%s" % (status, screen[-1500:]))
    check(after & termios.ECHO and after & termios.ICANON, "after SIGTERM the terminal was left without %s" %
          " and ".join(n for n, f in (("echo", termios.ECHO), ("line mode", termios.ICANON)) if not after & f))
    check(UNCHANGED_NOTICE in screen, "after SIGTERM the screen did not say nothing changed:\n" + screen[-1500:])
    check(snapshot_tree(slot.installation) == before and not os.path.exists(slot.config),
          "SIGTERM at the first box left changes behind")


# ---------------------------------------------------------------- the whole test

def make_reference(slot, renovex, what):
    slot.fresh()
    code, run = slot.converse([renovex])
    check(code == 0 and run.unexpected is None, run_failure("the %s uninterrupted update" % what, code, run))
    check("Atualização terminada." in run.screen(), "the uninterrupted update did not end with its final message")
    slot.reference = snapshot_tree(slot.installation, {RECORD})
    slot.reference_config, stray = config_snapshot(slot.config)
    check(not stray, "the uninterrupted update left stray files in the config folder: %s" % stray)
    # The reference must be an update, or comparing with it proves nothing.
    for name, backup in ORIGINALS:
        original = os.path.join(slot.original, name)
        if os.path.exists(original):
            with open(original, "rb") as f:
                check(slot.reference.get(backup, (0, None))[1] == f.read(), "reference: %s is not the old %s" %
                      (backup, name))
    check(len(slot.reference_config) == 3, "reference: registry, settings or autostart entry missing: %s" %
          sorted(slot.reference_config))


def main():
    if len(sys.argv) != 2:
        print("usage: kill_resume.py BUILD_DIR", file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    ORIGINALS.extend(update_files.load(build).originals())
    started = time.monotonic()
    # A kill loses nothing handed to the system, synced or not, so the runs
    # go on a memory file system when there is one: its syncs cost nothing.
    memory = "/dev/shm"
    work = tempfile.mkdtemp(prefix="renovex-kill-resume-",
                            dir=memory if os.path.isdir(memory) and os.access(memory, os.W_OK) else None)
    try:
        scenario(build, work)
    except (Failed, subprocess.CalledProcessError, OSError) as failure:
        print(str(failure))
        print("(work folder kept: %s)" % work)
        print("kill-resume: FAIL: %s" % str(failure).splitlines()[0])
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("kill-resume: took %.0f s" % (time.monotonic() - started))
    print("kill-resume: PASS")
    return 0


def make_installation(build, folder, records):
    subprocess.run([os.path.join(build, "tools", "make-sample-installation"), "--folder", folder, "--seed", "11",
                    "--records", str(records)], check=True, stdout=subprocess.DEVNULL)
    for name, data in (("DadosMid.lpd", OLD_MEDIA), ("Config.ini", OLD_CONFIG)):
        check(not os.path.exists(os.path.join(folder, name)), "the sample already has " + name)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def scenario(build, work):
    started = time.monotonic()
    check(shutil.which("strace") is not None, "strace is not installed (tools/install-deps.sh installs it)")
    original = os.path.join(work, "original")
    package = os.path.join(work, "pacote")
    make_installation(build, original, 200)
    subprocess.run([os.path.join(SOURCE, "tools", "make-package.sh"), build, package], check=True,
                   stdout=subprocess.DEVNULL)
    renovex = os.path.join(package, "Renovex")
    originals = {}
    for name in os.listdir(original):
        with open(os.path.join(original, name), "rb") as f:
            originals[name] = f.read()
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]

    jobs = max(1, min(int(os.environ.get("RENOVEX_JOBS", "2")), os.cpu_count() or 1))
    slots = [Slot(work, index, original, env) for index in range(jobs)]
    for slot in slots:
        make_reference(slot, renovex, "reference")

    # ---- one traced run: which calls Renovex makes, on which files ----
    mapping = slots[0]
    mapping.fresh()
    trace = os.path.join(work, "trace.txt")
    code, run = mapping.converse(["strace", "-qq", "-y", "-o", trace, renovex], traced=True)
    check(code == 0 and run.unexpected is None, run_failure("the traced update", code, run))
    check(snapshot_tree(mapping.installation, {RECORD}) == mapping.reference,
          "the traced update did not give the reference result")
    events = traced_events(mapping, package, trace)
    points = choose_kill_points(events)
    covered = {}
    for event in points:
        for one in [event] + event.same_state:
            covered[one.call] = covered.get(one.call, 0) + 1
    print("kill-resume: %d kill points (each leaving different files), standing for kills at %s; %d calls traced" % (
        len(points), ", ".join("%d %s" % (n, call) for call, n in sorted(covered.items())), len(events)))
    every = {call: sum(1 for event in events if event.call == call) for call in EVERY_CALL}
    check(all(covered.get(call, 0) == n for call, n in every.items()), "some rename, unlink or sync has no kill point")
    check(sum(n for call, n in every.items() if call.startswith("rename")) >= 20,
          "the traced run made too few renames to be an update")
    for wanted in ("Memos.lpd", "RegMemos.lpd", "Caixa.x", "Lumitape.ex_", "DadosMid.lpd", "Config.ini",
                   "local-machine.reg", "current-user.reg", "Lumitape.desktop"):
        check(any(wanted in path for event in points for one in [event] + event.same_state for path in one.paths),
              "no kill point touches " + wanted)

    # ---- the kill points, a second kill during a repair, and the signals, in the free slots ----
    # The first kill in the middle of the longest run of memo index writes:
    # texts and index records of that conversion are on the disk, and must go.
    index_writes = {}
    for event in events:
        if event.call == "pwrite64" and event.paths == ["inst/RegMemos.lpd"]:
            index_writes.setdefault(event.stage, []).append(event)
    check(index_writes, "the traced run wrote no memo index")
    longest = max(index_writes.values(), key=len)
    first = longest[len(longest) // 2]

    def signals_during_conversion(slot):
        interrupt_during_conversion(slot, renovex)
        return [("SIGINT during the conversion", [])]

    def signal_at_a_box(slot):
        terminate_at_a_box(slot, renovex)
        return [("SIGTERM at the run-once warning", [])]

    def twice(slot):
        results, problems = kill_twice(slot, renovex, package, first, originals)
        return results or [("%s, then the next run" % first.name(), problems)]

    def once(event):
        def kill(slot):
            return [(event.where(), kill_and_resume(slot, renovex, package, event, originals))]
        kill.label = event.where()
        return kill

    # The longest first, so that no slot is left with them at the end.
    jobs_to_run = [signals_during_conversion, twice, signal_at_a_box] + [once(event) for event in points]
    free = queue.Queue()
    for slot in slots:
        free.put(slot)
    lock = threading.Lock()
    failures = []
    done = []

    def job(work_item):
        slot = free.get()
        try:
            results = work_item(slot)
        except Failed as failure:
            results = [(getattr(work_item, "label", work_item.__name__), [str(failure)])]
        finally:
            free.put(slot)
        kept = None
        if any(problems for _, problems in results):
            kept = slot.keep("failed-%d" % len(done))
        with lock:
            for where, problems in results:
                done.append(where)
                print("kill-resume: %-4s %s" % ("FAIL" if problems else "ok", where), flush=True)
                if problems:
                    failures.append((where, problems, kept))

    with concurrent.futures.ThreadPoolExecutor(max_workers=len(slots)) as pool:
        list(pool.map(job, jobs_to_run))

    print("kill-resume: %d runs checked (%d kill points, a second kill during a repair, 2 signals) in %.0f s" %
          (len(done), len(points), time.monotonic() - started))
    if failures:
        lines = []
        for where, problems, kept in failures:
            lines.append("%s:%s" % (where, "" if kept is None else " (folders kept in %s)" % kept))
            lines.extend("    " + problem.replace("\n", "\n    ") for problem in problems)
        raise Failed("%d of %d checked runs failed: %s\n%s" % (
            len(failures), len(done), "; ".join(where for where, _, _ in failures)[:300], "\n".join(lines)))


if __name__ == "__main__":
    sys.exit(main())
