"""Formulas on Dask arrays, evaluated by a cluster of two worker processes: the same values and
errors as in this process."""

import sys

import dask
import dask.array as da
import numpy as np
import pytest
from dask.distributed import Client, LocalCluster

import kalvor
import kalvor.dask
from kalvor_reference import bits

COUNT = 10_000_000


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with Client(cluster) as client:
            yield client


def plot_range_with_failures():
    x = da.linspace(-7.3, 10.4, COUNT, chunks=COUNT // 8)
    index = da.arange(COUNT, chunks=COUNT // 8)
    return da.where(index % 1001 == 0, np.nan, da.where(index % 997 == 0, 2.0, x))


def test_ten_million_x_on_two_worker_processes(client):
    f = kalvor.Formula("1/(X-2) + LOG(X) * SIN((X)°) + Y", y=0.5)
    x = plot_range_with_failures()
    values, errors = f(x, errors=True)
    assert isinstance(values, da.Array) and values.chunks == x.chunks and values.dtype == np.float64
    assert errors.dtype == np.int32
    got_values, got_errors, local_x = dask.compute(values, errors, x)
    assert all(client.run(lambda: "kalvor" in sys.modules).values()), "the workers did not evaluate"
    want_values, want_errors = f(local_x, errors=True)
    assert np.array_equal(bits(got_values), bits(want_values))
    assert np.array_equal(got_errors, want_errors)
    assert set(np.unique(got_errors)) == {0, 22, 30, 62}


def test_dask_helper_with_a_text_y_and_z(client):
    x = plot_range_with_failures()[: COUNT // 4].rechunk(COUNT // 16).reshape(COUNT // 16, 4)
    values = kalvor.dask.evaluate("SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)", x, y=2, z=4, threads=2)
    got, local_x = dask.compute(values, x)
    assert got.shape == local_x.shape
    assert np.array_equal(bits(got), bits(kalvor.evaluate("SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)", local_x, 2, 4)))
