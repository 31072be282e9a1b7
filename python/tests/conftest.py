"""The C library as the reference, and the helpers shared with the SQLite extension's tests."""

import os
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "test" / "python"))

from kalvor_reference import CLibrary  # noqa: E402


@pytest.fixture(scope="session")
def clib():
    return CLibrary(os.environ["KALVOR_LIBRARY"])
