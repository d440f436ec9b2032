"""The files an update converts, sets aside and makes, as the updater describes them.

The end-to-end scripts read them from the sample generator (`--files`), which
prints the updater's own description, so no list here is kept by hand.
"""
import os
import subprocess


class UpdateFiles:
    def __init__(self, lines):
        # (name, backup, old record length, new record length, records: one, many or at-least-one)
        self.converted = []
        self.set_aside = []  # (name, backup)
        self.new = []
        self.position = []
        for line in lines:
            kind, *fields = line.split()
            if kind == "converted":
                name, backup, old, new, records = fields
                self.converted.append((name, backup, int(old), int(new), records))
            elif kind == "set-aside":
                self.set_aside.append(tuple(fields))
            elif kind == "new":
                self.new.append(fields[0])
            elif kind == "position":
                self.position.append(fields[0])
            else:
                raise ValueError("unknown line from the sample generator: " + line)
        if not self.converted or not self.set_aside or not self.new or not self.position:
            raise ValueError("the sample generator listed no files")

    def originals(self):
        """Each file and the backup its original bytes end in."""
        return [(name, backup) for name, backup, *_ in self.converted] + self.set_aside


def load(build):
    generator = os.path.join(build, "tools", "make-sample-installation")
    output = subprocess.run([generator, "--files"], check=True, capture_output=True, text=True).stdout
    return UpdateFiles(output.splitlines())
