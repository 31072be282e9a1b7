"""Kalvor formulas on Dask arrays: each block evaluated where it lies, on any scheduler.

    >>> import dask.array as da, kalvor, kalvor.dask
    >>> x = da.linspace(-7.3, 10.4, 10_000_000, chunks=1_000_000)
    >>> values = kalvor.dask.evaluate("SIN(X) * EXP(-X/4)", x)        # or Formula(...)(x)
    >>> values, errors = kalvor.dask.evaluate("LOG(X)", x, errors=True)

The formula travels to the workers as its text, Y and Z (a Formula pickles so) and is stored
again there once per block. Dask spreads the blocks over its workers and their threads, so each
block is evaluated on one thread unless `threads` says otherwise.
"""

import numpy as np

from . import Formula

__all__ = ["evaluate"]

# A block's values and error numbers side by side, so that both come from one evaluation.
_PAIR = np.dtype([("value", np.float64), ("error", np.int32)])


def _pair(block, formula, threads):
    values, numbers = formula(block, errors=True, threads=threads)
    pair = np.empty(block.shape, _PAIR)
    pair["value"], pair["error"] = values, numbers
    return pair


def _field(block, name):
    return np.ascontiguousarray(block[name])


def evaluate(formula, x, y=0.0, z=0.0, *, errors=False, threads=1):
    """`formula` (a Formula, or a text with `y` and `z`) for every X of the Dask array `x`: a Dask
    array of float64 values of x's shape and blocks, NaN where X fails; with `errors=True` also
    the int32 error numbers, both from one evaluation of each block."""
    if not isinstance(formula, Formula):
        formula = Formula(formula, y, z)
    if not errors:
        return x.map_blocks(formula, threads=threads, dtype=np.float64, meta=np.empty((0,) * x.ndim, np.float64))
    pairs = x.map_blocks(_pair, formula, threads, dtype=_PAIR, meta=np.empty((0,) * x.ndim, _PAIR))
    values = pairs.map_blocks(_field, "value", dtype=np.float64, meta=np.empty((0,) * x.ndim, np.float64))
    numbers = pairs.map_blocks(_field, "error", dtype=np.int32, meta=np.empty((0,) * x.ndim, np.int32))
    return values, numbers
