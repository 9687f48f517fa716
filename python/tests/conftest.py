"""Shared helpers of the module's tests: the command-line tool to compare with, the robot fixtures."""
import json
import os
import subprocess
from pathlib import Path

import pytest

FIXTURES = Path(os.environ.get("VANTOR_FIXTURES_DIR", "")) / "robots"


def cli(*args, check=True):
    """vantor-cli with these arguments; its JSON output."""
    exe = os.environ.get("VANTOR_CLI")
    if not exe:
        pytest.fail("VANTOR_CLI is not set: run the tests through ctest")
    r = subprocess.run([exe, *map(str, args)], capture_output=True, text=True, timeout=300)
    if check and r.returncode != 0:
        pytest.fail(f"vantor-cli {' '.join(map(str, args))} failed: {r.stderr}{r.stdout}")
    return json.loads(r.stdout)


def fixture_robot(relative):
    """A robot file of the fixture packages: skipped where they are absent, failed under CI."""
    path = FIXTURES / relative
    if not FIXTURES.is_dir():
        if os.environ.get("CI"):
            pytest.fail(f"no robot fixtures at {FIXTURES} (and CI is set)")
        pytest.skip(f"no robot fixtures at {FIXTURES}")
    assert path.is_file(), f"{path} is missing from the fixtures"
    return path
