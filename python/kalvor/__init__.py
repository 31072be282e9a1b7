"""Kalvor formulas over numbers, numpy arrays, pandas objects and Dask arrays, on every core.

    >>> import kalvor
    >>> f = kalvor.Formula("SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)", y=2, z=4)
    >>> f(90)
    15.27347739554572
    >>> f([0, 90, 180])
    array([14.56637061, 15.2734774 , 15.56637061])
    >>> kalvor.evaluate("1/X", [1, 0], errors=True)
    (array([ 1., nan]), array([ 0, 22], dtype=int32))

Every value and error number is the one the library's C interface gives for the same X, Y and Z
(`klv_CalcForm`, `klv_GetErrNr`); a failing X gives NaN in an array and its error number in the
array of errors. Formula texts are `str`: "°" is written as it is.
"""

import collections
import functools
import numbers
import sys

import numpy as np

from . import _kalvor

__all__ = [
    "Formula",
    "evaluate",
    "lint",
    "error_text",
    "value_text",
    "available_cores",
    "Finding",
    "KalvorError",
    "FormulaError",
    "EvaluationError",
]

__version__ = "1.0.0"


class KalvorError(Exception):
    """An error of the library: `number` and its German `text`."""

    def __init__(self, number, message):
        super().__init__(message)
        self.number = number
        self.text = error_text(number)


class FormulaError(KalvorError, ValueError):
    """A formula the library refuses. `position` is the index in the text where the linter
    finds the cause, or None."""

    def __init__(self, number, formula, position=None):
        where = "" if position is None else f" at {position}"
        super().__init__(number, f"error {number}{where}: {error_text(number)}: {formula!r}")
        self.formula = formula
        self.position = position


class EvaluationError(KalvorError, ArithmeticError):
    """An X for which evaluation fails (a division by 0, a logarithm of a negative number ...)."""

    def __init__(self, number, formula, x):
        super().__init__(number, f"error {number}: {error_text(number)}: {formula!r} with X = {x!r}")
        self.formula = formula
        self.x = x


# A finding of the linter: `position` (index in the text), `code` ("sign-power"), `text`.
Finding = collections.namedtuple("Finding", "position code text")

# The findings that name the cause of a refusal, by error number.
_CAUSES = {
    4: ("bracket-order",),
    6: ("bracket-product",),
    8: ("postfix-brackets",),
    9: ("postfix-brackets",),
    12: ("unknown-name", "unknown-character", "joined-names"),
    14: ("doubled-symbol",),
    62: ("missing-operand",),
}

# Kinds of numpy data read as numbers: booleans, integers, floats, and objects that convert.
_NUMBER_KINDS = "biufO"


def _threads(threads):
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or threads < 1:
        raise ValueError(f"threads must be a positive integer or None (every core), not {threads!r}")
    return int(threads)


class Formula:
    """A formula in X with the parameters Y and Z, stored and checked once.

    Called with a number it gives a float or raises EvaluationError; with anything array-like
    (a list, a numpy array of any shape and number type, a pandas Series or DataFrame, a Dask
    array) an array of the same shape of float64 values, NaN where X fails. `errors=True` gives
    (values, error numbers) instead, never raising for an X. `threads` is how many threads an
    array is spread over: None for every core (one per block on a Dask array).

    A formula pickles as its text, Y and Z, and is rebuilt where it is unpickled.
    """

    __slots__ = ("_text", "_y", "_z", "_native")

    def __init__(self, text, y=0.0, z=0.0):
        if not isinstance(text, str):
            raise TypeError(f"a formula is a str, not {type(text).__name__}")
        y, z = float(y), float(z)
        native = _kalvor.Formula(text, y, z)
        if native.error != 0:
            raise FormulaError(native.error, text, _cause(native.error, text))
        self._text, self._y, self._z, self._native = text, y, z, native

    text = property(lambda self: self._text, doc="The formula as given.")
    y = property(lambda self: self._y, doc="The value of Y.")
    z = property(lambda self: self._z, doc="The value of Z.")

    def __repr__(self):
        return f"kalvor.Formula({self._text!r}, y={self._y!r}, z={self._z!r})"

    def __reduce__(self):
        return (Formula, (self._text, self._y, self._z))

    def __dask_tokenize__(self):
        return ("kalvor.Formula", self._text, self._y, self._z)

    def __eq__(self, other):
        if not isinstance(other, Formula):
            return NotImplemented
        return (self._text, self._y, self._z) == (other._text, other._y, other._z)

    def __hash__(self):
        return hash((self._text, self._y, self._z))

    def __call__(self, x, *, errors=False, threads=None):
        if isinstance(x, numbers.Real):
            return self._one(x, errors)
        pandas = sys.modules.get("pandas")
        if pandas is not None and isinstance(x, (pandas.Series, pandas.DataFrame)):
            return self._pandas(pandas, x, errors, threads)
        dask_array = sys.modules.get("dask.array")
        if dask_array is not None and isinstance(x, dask_array.Array):
            from . import dask

            return dask.evaluate(self, x, errors=errors, threads=1 if threads is None else threads)
        return self._array(x, errors, threads)

    def _one(self, x, errors):
        value, error = self._native.one(float(x))
        if errors:
            return (value if error == 0 else float("nan"), error)
        if error != 0:
            raise EvaluationError(error, self._text, x)
        return value

    def _array(self, x, errors, threads):
        threads = _threads(threads)
        given = np.asarray(x)
        if given.dtype.kind not in _NUMBER_KINDS:
            raise TypeError(f"X must be real numbers, not {given.dtype}")
        flat = np.ascontiguousarray(given, dtype=np.float64).reshape(-1)
        values = np.empty(flat.shape, np.float64)
        numbers_ = np.empty(flat.shape, np.int32)
        self._native.many(flat, values, numbers_, threads, True)
        values = values.reshape(given.shape)
        return (values, numbers_.reshape(given.shape)) if errors else values

    def _pandas(self, pandas, x, errors, threads):
        result = self._array(x.to_numpy(dtype=np.float64, na_value=np.nan), errors, threads)
        if isinstance(x, pandas.Series):
            wrap = functools.partial(pandas.Series, index=x.index, name=x.name)
        else:
            wrap = functools.partial(pandas.DataFrame, index=x.index, columns=x.columns)
        return (wrap(result[0]), wrap(result[1])) if errors else wrap(result)


@functools.lru_cache(maxsize=256)
def _formula(text, y, z):
    return Formula(text, y, z)


def evaluate(text, x, y=0.0, z=0.0, *, errors=False, threads=None):
    """The formula `text` for X = `x` in one call; what Formula(text, y, z)(x, ...) gives.
    Formulas are kept for later calls (the last 256 of them)."""
    if not isinstance(text, str):
        raise TypeError(f"a formula is a str, not {type(text).__name__}")
    return _formula(text, float(y), float(z))(x, errors=errors, threads=threads)


def lint(text):
    """The linter's findings for a formula: constructs whose meaning differs from the usual
    mathematical reading, and the causes of refusals, in the order of their positions."""
    encoded = text.encode("utf-8")
    return [Finding(len(encoded[:offset].decode("utf-8", "ignore")), code, message)
            for offset, code, message in _kalvor.lint(text)]


def _cause(number, text):
    codes = _CAUSES.get(number, ())
    for finding in lint(text):
        if finding.code in codes:
            return finding.position
    return None


def error_text(number):
    """The German text of an error number; empty for a number the library does not have."""
    return _kalvor.error_text(int(number))


def value_text(value):
    """The text of 16 significant digits in which a formula sees a value of X, Y or Z."""
    return _kalvor.value_text(float(value))


def available_cores():
    """The cores this process may run on: the threads an array is spread over by default."""
    return _kalvor.available_cores()
