"""Every value and error of the package is what klv_CalcForm and klv_GetErrNr give for the same
formula, Y, Z and X: generated formulas, refused ones included, bit for bit."""

import random

import numpy as np
import pytest

import kalvor
from kalvor_reference import bits, formula, show, value, xs


def expect_same(text, x, ours, theirs, where=""):
    values, errors = ours
    c_values, c_errors = theirs
    # A failing X is NaN here, 0.0 in C; every other value is the same double.
    expected = np.where(c_errors != 0, np.nan, c_values)
    wrong = np.flatnonzero((bits(values) != bits(expected)) | (errors != c_errors))
    if wrong.size:
        i = wrong[0]
        pytest.fail(f"{text!r}{where}, X[{i}] = {show(x[i])}: kalvor {show(values[i])} error {errors[i]}, "
                    f"klv_CalcForm {show(c_values[i])} error {c_errors[i]}")


def test_generated_formulas_as_klv_calcform(clib):
    rng = random.Random(1)
    stored = 0
    for _ in range(1500):
        text = formula(rng)
        y, z = (value(rng), value(rng)) if rng.randrange(8) else (0.0, 0.0)
        error = clib.set_form(text, y, z)
        if error != 0:
            with pytest.raises(kalvor.FormulaError) as refused:
                kalvor.Formula(text, y, z)
            assert refused.value.number == error, text
            continue
        stored += 1
        f = kalvor.Formula(text, y, z)
        x = xs(rng, rng.choice([1, 7, 64, 65, 300]))
        expect_same(text, x, f(x, errors=True), clib.calc(x))
        # One X at a time through the package's scalar call.
        for given in x[:4]:
            got, got_error = f(float(given), errors=True)
            expect_same(text, [given], (np.array([got]), np.array([got_error])), clib.calc([given]), " (scalar)")
    assert stored > 600


@pytest.mark.parametrize("threads", [1, 2, 3, None])
def test_large_arrays_on_several_threads_as_klv_calcform(clib, threads):
    rng = random.Random(2)
    texts = ["SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)", "1/(X-2) + LOG(X) * ARCSIN(X/8)", "((X)!) + ARSINH(X)",
             "EXP(-X/10) * COS(X) + LOG(X^2 + 1)", "X^(1)3"]
    x = xs(rng, 70001)
    for text in texts:
        assert clib.set_form(text, 1.5, 4.0) == 0
        expect_same(text, x, kalvor.Formula(text, 1.5, 4.0)(x, errors=True, threads=threads), clib.calc(x),
                    f", threads={threads}")
