#!/usr/bin/env python3
"""Counts the cases of one ctest run whose suites run as GoogleTest shards.

usage: count-test-cases.py CTEST_LOG RESULTS_DIR LABEL

CTEST_LOG is what ctest printed; RESULTS_DIR the folder where each shard
wrote its GoogleTest report (<entry name>.xml, see tests/CMakeLists.txt).
A shard's cases count one by one, by their full names (the parameter's name
included). A ctest entry that is no shard (a script) counts as one case. A
shard that failed without a failed case in its report (a crash, a sanitizer
report at exit, a timeout) is one failure more, named; a shard without a
report at all is a failure even if ctest saw it pass.

Prints, for the caller to read:
  FAILED: <label>: <case>
  SKIP: <label>: <case>: <reason>
and last "N passed, M failed, K skipped". Exit code 0.
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

ENTRY = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\**\s*(.*?)\s+[\d.]+ sec\s*$")
SHARD = re.compile(r"\.shard\d+of\d+$")


def entries(log):
    """ctest's verdict on each entry it ran: name -> passed."""
    found = {}
    with open(log, encoding="utf-8", errors="replace") as text:
        for line in text:
            match = ENTRY.match(line.rstrip("\r\n"))
            if match:
                found[match.group(1)] = match.group(2).strip() == "Passed"
    return found


def cases(report):
    """(name, verdict, reason) of each case in a GoogleTest XML report."""
    tree = ElementTree.parse(report)
    for case in tree.iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        failure = case.find("failure")
        skipped = case.find("skipped")
        if failure is not None:
            yield name, "failed", failure.get("message", "").splitlines()[0:1]
        elif case.get("result") == "skipped" or skipped is not None:
            reason = skipped.get("message", "") if skipped is not None else ""
            # GoogleTest puts the place first: "file:line\nreason".
            lines = [line for line in reason.splitlines() if line.strip()]
            yield name, "skipped", lines[-1] if lines else "no reason given"
        elif case.get("status", "run") == "run" and case.get("result", "completed") == "completed":
            yield name, "passed", None
        else:
            yield name, "skipped", f"not run ({case.get('status')}, {case.get('result')})"


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    log, results, label = sys.argv[1:]
    passed = failed = skipped = 0
    ran = entries(log)
    with open(log, encoding="utf-8", errors="replace") as text:
        totals = re.findall(r"tests passed, \d+ tests? failed out of (\d+)", text.read())
    if not totals or int(totals[-1]) != len(ran):
        print(f"FAILED: {label}: ctest's output names {len(ran)} entries"
              f" of {totals[-1] if totals else 'no'} in its summary")
        failed += 1
    for entry, entry_passed in sorted(ran.items()):
        report = os.path.join(results, entry + ".xml")
        if not SHARD.search(entry):
            if entry_passed:
                passed += 1
            else:
                failed += 1
                print(f"FAILED: {label}: {entry}")
            continue
        case_failures = 0
        if os.path.isfile(report):
            try:
                for name, verdict, reason in cases(report):
                    if verdict == "passed":
                        passed += 1
                    elif verdict == "failed":
                        failed += 1
                        case_failures += 1
                        print(f"FAILED: {label}: {name}")
                    else:
                        skipped += 1
                        print(f"SKIP: {label}: {name}: {reason}")
            except ElementTree.ParseError as error:
                failed += 1
                print(f"FAILED: {label}: {entry}: its report cannot be read ({error})")
                continue
        else:
            failed += 1
            print(f"FAILED: {label}: {entry}: ended without a report (see the case it was running above)")
            continue
        if not entry_passed and case_failures == 0:
            failed += 1
            print(f"FAILED: {label}: {entry}: failed with every case passed (a crash, a sanitizer report or a timeout)")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
