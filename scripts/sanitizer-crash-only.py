#!/usr/bin/env python3
"""Exits 0 when every failed test of a ctest JUnit report failed only because LeakSanitizer's own
tracer crashed at the program's exit, after all of its cases had passed; 1 otherwise.

Such a crash ("Tracer caught signal 11" while it stops the threads to look for leaks) says
nothing of the code under test, so scripts/test.sh runs those programs once more. A leak that
was found, a case that failed or any other error keeps the run failed.
    scripts/sanitizer-crash-only.py build/test/ctest-junit.xml
"""
import sys
import xml.etree.ElementTree as ElementTree

TRACER_CRASH = "LeakSanitizer has encountered a fatal error"


def crashed_only_in_the_tracer(output):
    findings = ("[  FAILED  ]", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")
    return TRACER_CRASH in output and "[  PASSED  ]" in output and not any(f in output for f in findings)


def main(report):
    failed = [case for case in ElementTree.parse(report).getroot().iter("testcase")
              if case.get("status") == "fail"]
    if not failed:
        return 1
    for case in failed:
        output = "".join(part.text or "" for part in case.iter("system-out"))
        if not crashed_only_in_the_tracer(output):
            return 1
        print(f"{case.get('name')}: LeakSanitizer's tracer crashed after every case passed; it runs once more")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
