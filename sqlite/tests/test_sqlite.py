"""The SQLite extension through Python's sqlite3 module: a table of generated formulas and X
evaluated in one query gives what klv_CalcForm and klv_GetErrNr give, bit for bit (a NaN value
as NULL); more formulas than a connection keeps; arguments that are NULL or no numbers."""

import math
import os
import pathlib
import random
import sqlite3
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "test" / "python"))

from kalvor_reference import CLibrary, formula, show, value  # noqa: E402


@pytest.fixture
def db():
    connection = sqlite3.connect(":memory:")
    connection.enable_load_extension(True)
    connection.load_extension(os.environ["KALVOR_SQLITE"])
    connection.enable_load_extension(False)
    yield connection
    connection.close()


@pytest.fixture(scope="module")
def clib():
    return CLibrary(os.environ["KALVOR_LIBRARY"])


def test_generated_formulas_as_klv_calcform(db, clib):
    rng = random.Random(3)
    rows = []
    for _ in range(400):  # more formulas than a connection keeps, each used on several rows
        text, y, z = formula(rng), value(rng), value(rng)
        rows += [(text, value(rng), y, z) for _ in range(1 + rng.randrange(6))]
    rng.shuffle(rows)
    db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, f TEXT, x REAL, y REAL, z REAL)")
    db.executemany("INSERT INTO t(f, x, y, z) VALUES (?, ?, ?, ?)", rows)
    got = db.execute("SELECT f, x, y, z, kalvor(f, x, y, z), kalvor_error(f, x, y, z) FROM t ORDER BY id").fetchall()
    assert len(got) == len(rows)
    failing = 0
    for text, x, y, z, result, error in got:
        # A NaN stored in a REAL column reads back as NULL: the formula then gets NULL as well.
        if x is None or y is None or z is None:
            assert result is None and error is None, text
            continue
        refusal = clib.set_form(text, y, z)
        c_values, c_errors = clib.calc([x]) if refusal == 0 else ([None], [refusal])
        # SQLite has no NaN: a NaN value (X = NaN where the formula ignores X, an infinity minus
        # itself) is NULL there, with error 0.
        expected = None if c_errors[0] != 0 or math.isnan(c_values[0]) else float(c_values[0])
        same = (result is None and expected is None) or (
            result is not None and expected is not None and result.hex() == expected.hex())
        assert same and error == c_errors[0], (
            f"{text!r} X={show(x)} Y={show(y)} Z={show(z)}: kalvor() {result!r} error {error}, "
            f"klv_CalcForm {expected!r} error {c_errors[0]}")
        failing += error != 0
    assert 0 < failing < len(got)


def test_utf8_forms_and_null(db):
    assert db.execute("SELECT kalvor('SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)', 90, 2, 4)").fetchone() == (
        15.27347739554572,)
    assert db.execute("SELECT kalvor('X+Y+Z', 1), kalvor('X+Y+Z', 1, 2), kalvor('X+Y+Z', '1', '2', '4.5')"
                      ).fetchone() == (1.0, 3.0, 7.5)
    assert db.execute("SELECT kalvor(NULL, 1), kalvor_error('X', NULL), kalvor('X', 1, NULL)").fetchone() == (
        None, None, None)
    assert db.execute("SELECT kalvor('1+ln(2)', 1), kalvor_error('1+ln(2)', 1)").fetchone() == (None, 12)


@pytest.mark.parametrize("call, message", [
    ("kalvor('X', 'abc')", "X is no number"),
    ("kalvor('X', x'00')", "X is no number"),
    ("kalvor_error('X', 1, 'y')", "Y is no number"),
    ("kalvor('X', 1, 2, 'z')", "Z is no number"),
])
def test_arguments_that_are_no_numbers(db, call, message):
    with pytest.raises(sqlite3.OperationalError, match=message):
        db.execute(f"SELECT {call}").fetchall()


def test_each_connection_keeps_its_own(db):
    other = sqlite3.connect(":memory:")
    other.enable_load_extension(True)
    other.load_extension(os.environ["KALVOR_SQLITE"])
    for i in range(300):
        for connection, y in ((db, i), (other, -i)):
            assert connection.execute("SELECT kalvor('X+Y', 1, ?)", (y,)).fetchone() == (1.0 + y,)
    other.close()
    assert db.execute("SELECT kalvor('X*Y', 3, 2)").fetchone() == (6.0,)
