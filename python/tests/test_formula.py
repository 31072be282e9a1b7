"""The package's conventions: what goes in (numbers, array-likes of every number type and shape,
pandas objects), what comes out, and how refusals and failing X are reported."""

import math
import pickle

import numpy as np
import pandas as pd
import pytest

import kalvor
from kalvor_reference import bits

EXAMPLE = "SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)"


def one_by_one(f, x):
    """The values X by X through the scalar call, NaN where X fails."""
    flat = np.asarray(x, np.float64).reshape(-1)
    return np.array([f(float(v), errors=True)[0] for v in flat], np.float64).reshape(np.shape(x))


def test_numbers_give_floats_or_raise():
    f = kalvor.Formula(EXAMPLE, y=2, z=4)
    assert f(90) == 15.27347739554572
    assert type(f(90)) is float
    assert f(np.float32(90)) == f(90.0) == f(np.int64(90)) == f(True * 90)
    g = kalvor.Formula("1/X")
    with pytest.raises(kalvor.EvaluationError) as failed:
        g(0)
    assert (failed.value.number, failed.value.text, failed.value.x, failed.value.formula) == (
        22, "Division: (x / 0)", 0, "1/X")
    assert isinstance(failed.value, ArithmeticError)
    value, error = g(0, errors=True)
    assert math.isnan(value) and error == 22
    assert g(4, errors=True) == (0.25, 0)


# NaN and infinities reach a formula as texts without a number: a syntax error where X is read,
# nothing where it is not; huge and tiny X as their 16-digit texts.
@pytest.mark.parametrize("text, x, expected, error", [
    ("X+1", math.nan, math.nan, 62),
    ("X+1", math.inf, math.nan, 62),
    ("X+1", -math.inf, math.nan, 62),
    ("Y+1", math.nan, 1.0, 0),
    ("X*1", 1e-16, 0.0, 0),
    ("X", 1e300, 1e300, 0),
])
def test_nan_and_infinities_as_in_c(clib, text, x, expected, error):
    f = kalvor.Formula(text)
    got = f(np.array([x]), errors=True)
    assert bits(got[0]) == bits([expected]) and got[1][0] == error
    assert clib.set_form(text, 0.0, 0.0) == 0
    c_values, c_errors = clib.calc([x])
    assert c_errors[0] == error and (error != 0 or bits(c_values) == bits([expected]))


@pytest.mark.parametrize("x", [
    [0, 90, 180.5],
    (1, 2),
    np.arange(-12, 12, dtype=np.float64).reshape(2, 3, 4),
    np.linspace(-720, 720, 7, dtype=np.float32),
    np.arange(-5, 5, dtype=np.int32),
    np.array([2**62, -(2**53) - 1], dtype=np.int64),
    np.arange(250, 256, dtype=np.uint8),
    np.array([True, False]),
    np.arange(40.0)[::3],                              # strided
    np.asfortranarray(np.arange(12.0).reshape(3, 4)),  # column order
    np.arange(24.0).reshape(4, 6)[1:3, ::2].T,         # neither
    np.array(45.0),                                    # 0-d
    np.array([], np.float64),
    np.empty((3, 0)),
    np.array([1.5, 2, -3], dtype=object),
], ids=lambda x: f"{type(x).__name__}-{getattr(x, 'dtype', '')}-{np.shape(x)}")
def test_array_likes_give_float64_of_their_shape(x):
    f = kalvor.Formula(EXAMPLE, y=2, z=-4)  # SQRT(-4) fails: every X gives NaN and error 28
    g = kalvor.Formula("LOG(X) + X^2")
    for formula in (f, g):
        values, errors = formula(x, errors=True)
        assert isinstance(values, np.ndarray) and values.dtype == np.float64 and values.shape == np.shape(x)
        assert errors.dtype == np.int32 and errors.shape == np.shape(x)
        assert np.array_equal(bits(values), bits(one_by_one(formula, x)))
        assert np.array_equal(bits(formula(x)), bits(values))
    assert np.all(f(x, errors=True)[1] == 28)


def test_pandas_keeps_index_and_name():
    index = pd.Index(["a", "b", "c", "d"], name="key")
    series = pd.Series([1.0, 0.0, -1.0, np.nan], index=index, name="x")
    f = kalvor.Formula("1/X")
    values = f(series)
    assert isinstance(values, pd.Series) and values.index.equals(index) and values.name == "x"
    assert values.dtype == np.float64
    assert values.tolist()[:3] == [1.0, pytest.approx(math.nan, nan_ok=True), -1.0]
    values, errors = f(series, errors=True)
    assert errors.tolist() == [0, 22, 0, 62] and errors.dtype == np.int32 and errors.index.equals(index)
    nullable = pd.Series([4, None, 16], dtype="Int64")
    assert kalvor.evaluate("SQRT(X)", nullable, errors=True)[1].tolist() == [0, 62, 0]
    frame = pd.DataFrame({"p": [1.0, 4.0], "q": [9.0, -1.0]}, index=[10, 20])
    roots, errors = kalvor.evaluate("SQRT(X)", frame, errors=True)
    assert isinstance(roots, pd.DataFrame) and roots.columns.tolist() == ["p", "q"] and roots.index.tolist() == [10, 20]
    assert roots["q"][10] == 3.0 and errors["q"][20] == 28


@pytest.mark.parametrize("text, number, position", [
    ("1+(2", 4, 2),
    ("1+ln(2)", 12, 2),
    ("(X°)+1", 9, 2),
    ("2**3", 14, 1),
    ("1+√2", 12, 2),         # no Windows-1252 form
    ("SIN((X)°)+@", 12, 10),  # a position counted in characters, "°" being one
    ("", 2, None),
])
def test_refused_formulas_raise_formula_error(text, number, position):
    with pytest.raises(kalvor.FormulaError) as refused:
        kalvor.Formula(text)
    error = refused.value
    assert (error.number, error.position, error.formula) == (number, position, text)
    assert error.text == kalvor.error_text(number) != ""
    assert isinstance(error, ValueError)


def test_lint_error_text_and_value_text():
    found = kalvor.lint("SIN((X)°)+2X")
    assert [(f.position, f.code) for f in found] == [(10, "joined-number")]
    assert "2*X" in found[0].text
    assert kalvor.lint("X^2") == []
    assert kalvor.error_text(22) == "Division: (x / 0)"
    assert kalvor.error_text(3) == ""
    assert kalvor.value_text(1e-16) == "0"
    assert kalvor.value_text(0.1) == "0.1"
    assert kalvor.available_cores() >= 1


def test_pickles_as_text_y_and_z():
    f = kalvor.Formula(EXAMPLE, y=2.5, z=4)
    g = pickle.loads(pickle.dumps(f))
    assert g == f and hash(g) == hash(f) and g is not f
    assert (g.text, g.y, g.z) == (EXAMPLE, 2.5, 4.0)
    assert g(90) == f(90)
    assert repr(f) == "kalvor.Formula('SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)', y=2.5, z=4.0)"
    assert f != kalvor.Formula(EXAMPLE, y=2.5)


def test_evaluate_in_one_call():
    x = np.linspace(0, 360, 9)
    assert np.array_equal(kalvor.evaluate(EXAMPLE, x, y=2, z=4), kalvor.Formula(EXAMPLE, 2, 4)(x))
    assert kalvor.evaluate("X*Y", 3, y=2) == 6.0
    assert kalvor.evaluate("X*Y", 3, y=5) == 15.0  # kept formulas are told apart by Y and Z
    with pytest.raises(kalvor.FormulaError):
        kalvor.evaluate("(", x)


@pytest.mark.parametrize("bad, exception", [
    (dict(threads=0), ValueError), (dict(threads=-2), ValueError), (dict(threads=1.5), ValueError),
    (dict(threads=True), ValueError),
])
def test_wrong_arguments(bad, exception):
    with pytest.raises(exception):
        kalvor.Formula("X")(np.zeros(3), **bad)


@pytest.mark.parametrize("x", [np.array([1j]), np.array(["1.5"]), [1, "a"], np.array(["2020-01-01"], "M8[D]")])
def test_no_numbers_raise_type_error(x):
    with pytest.raises(TypeError):
        kalvor.Formula("X")(x)


def test_formula_text_must_be_str():
    with pytest.raises(TypeError):
        kalvor.Formula(b"X")
