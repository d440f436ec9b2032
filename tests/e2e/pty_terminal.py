"""What the end-to-end scripts share: a failed check, and a program run in a
pseudo-terminal of 100 x 40, read as the operator sees it."""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import termios
import time

ANSI = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


class Failed(Exception):
    pass


def check(condition, reason):
    if not condition:
        raise Failed(reason)


class Terminal:
    """A program in a pseudo-terminal; every one started is in Terminal.started,
    so that a failed run can end them all (close_all)."""

    started = []

    def __init__(self, argv, env, cwd, timeout=60):
        self.timeout = timeout  # seconds, for expect and wait
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        Terminal.started.append(self)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
        self.raw = b""
        self.seen = 0  # how much of the screen text the expectations consumed
        self.status = None

    def text(self):
        return ANSI.sub(b"", self.raw).decode("utf-8", "replace")

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            return None
        self.raw += chunk
        return True

    def expect(self, *pieces, timeout=None):
        """Waits until every piece has appeared, in order, after what was already consumed."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            text = self.text()
            at = self.seen
            for piece in pieces:
                found = text.find(piece, at)
                if found < 0:
                    break
                at = found + len(piece)
            else:
                unexpected = text.find("+- Erro", self.seen, at)
                check(unexpected < 0, "an error box appeared:\n" + text[unexpected:at])
                self.seen = at
                return
            left = deadline - time.monotonic()
            if left <= 0 or self._read(left) is None:
                raise Failed("waited for %r; the screen read:\n%s" % (pieces, text[self.seen:][-2000:]))

    def type(self, keys):
        time.sleep(0.1)  # an operator reads the box before pressing a key
        os.write(self.fd, keys.encode("utf-8"))

    def wait(self, timeout=None):
        """The exit code; the terminal stays open for its settings to be read."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = os.waitstatus_to_exitcode(status)
                break
            if time.monotonic() > deadline:
                self._kill()
                raise Failed("the program did not end; the screen read:\n" + self.text()[self.seen:][-2000:])
            self._read(0.05)
        while self._read(0.05):
            pass
        return self.status

    def _kill(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        self.status = -signal.SIGKILL

    def close(self):
        if self.status is None:
            self._kill()
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None

    @staticmethod
    def close_all():
        for program in Terminal.started:
            program.close()
        Terminal.started.clear()
