#!/usr/bin/env python3
"""The sample-installation generator's command line, as a developer uses it.

usage: sample_tool_test.py MAKE_SAMPLE_INSTALLATION
Prints "sample tool: PASS" or "sample tool: FAIL: <reason>"; exit code 0 on pass.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def run(tool, *arguments):
    return subprocess.run([tool, *arguments], capture_output=True, text=True, timeout=60)


def contents(folder):
    result = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            result[name] = f.read()
    return result


def check(condition, reason):
    if not condition:
        raise AssertionError(reason)


def scenario(tool, work):
    version = run(tool, "--version")
    check(version.returncode == 0, "--version ended with %d: %s" % (version.returncode, version.stderr))
    check(re.fullmatch(r"make-sample-installation \d+\.\d+\.\d+(\.\d+)?\n", version.stdout),
          "--version printed %r" % version.stdout)

    folder = os.path.join(work, "Lumitape")
    first = run(tool, "--folder", folder, "--seed", "3", "--records", "5")
    check(first.returncode == 0, "the first sample was not written: " + first.stderr)
    written = contents(folder)
    check("DadosCli.lpd" in written, "no DadosCli.lpd in " + repr(sorted(written)))

    refused = run(tool, "--folder", folder, "--seed", "4", "--records", "5")
    check(refused.returncode == 1, "writing over a sample ended with %d" % refused.returncode)
    check("already exists" in refused.stderr and "--overwrite" in refused.stderr,
          "the refusal does not point to --overwrite: %r" % refused.stderr)
    check(contents(folder) == written, "a refused sample changed the folder")

    replaced = run(tool, "--folder", folder, "--seed", "4", "--records", "5", "--overwrite")
    check(replaced.returncode == 0, "--overwrite did not replace the sample: " + replaced.stderr)
    check(contents(folder) != written, "--overwrite left the old sample")

    for arguments, message in [(["--folder"], "missing value after --folder"),
                               (["--versao"], "unknown option --versao")]:
        wrong = run(tool, *arguments)
        check(wrong.returncode == 2 and message in wrong.stderr,
              "%s: ended with %d, said %r" % (arguments, wrong.returncode, wrong.stderr))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="renovex-sample-tool-")
    try:
        scenario(os.path.abspath(sys.argv[1]), work)
    except (AssertionError, subprocess.SubprocessError, OSError) as failure:
        print("sample tool: FAIL: %s" % failure)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("sample tool: PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
