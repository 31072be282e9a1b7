"""Threads: an array spread over threads gives what one thread gives; other Python threads run
while a formula evaluates; Python threads may share one formula."""

import threading
import time

import numpy as np

import kalvor
from kalvor_reference import bits

EXAMPLE = "SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)"


def test_threads_give_what_one_thread_gives():
    x = np.linspace(-7.3, 10.4, 300_001)
    x[::97] = np.nan
    x[5::89] = 2.0
    for text in (EXAMPLE, "1/(X-2) + LOG(X)", "((X)!) + ARCOSH(X)"):
        f = kalvor.Formula(text, y=2, z=4)
        one = f(x, errors=True, threads=1)
        for threads in (2, 3, 8, None):
            many = f(x, errors=True, threads=threads)
            assert np.array_equal(bits(many[0]), bits(one[0])), (text, threads)
            assert np.array_equal(many[1], one[1]), (text, threads)


def test_other_python_threads_run_while_it_evaluates():
    # While one thread evaluates long arrays, this one keeps running: the longest pause between
    # two of its steps stays far below the time of one evaluation, which it would be if the
    # evaluation held the interpreter's lock.
    f = kalvor.Formula("EXP(-X/10) * COS(X) + LOG(X^2 + 1)")
    x = np.linspace(-7.3, 10.4, 4_000_000)
    longest_call = 0.0
    done = threading.Event()

    def evaluate():
        nonlocal longest_call
        for _ in range(3):
            start = time.perf_counter()
            f(x, threads=1)
            longest_call = max(longest_call, time.perf_counter() - start)
        done.set()

    worker = threading.Thread(target=evaluate)
    last = time.perf_counter()
    longest_pause = 0.0
    worker.start()
    while not done.is_set():
        now = time.perf_counter()
        longest_pause = max(longest_pause, now - last)
        last = now
    worker.join()
    assert longest_pause < longest_call / 2, (longest_pause, longest_call)


def test_python_threads_share_a_formula():
    f = kalvor.Formula("1/(X-2) + SQRT(X)")
    parts = [np.linspace(-3 + k, 5 + k, 50_001) for k in range(6)]
    expected = [f(part, errors=True, threads=1) for part in parts]
    results = [None] * len(parts)

    def evaluate(k):
        for _ in range(3):
            results[k] = f(parts[k], errors=True, threads=2)

    threads = [threading.Thread(target=evaluate, args=(k,)) for k in range(len(parts))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for got, want in zip(results, expected):
        assert np.array_equal(bits(got[0]), bits(want[0])) and np.array_equal(got[1], want[1])
