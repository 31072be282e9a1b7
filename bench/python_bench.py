"""Kalvor's Python package against numexpr and plain numpy on the same arrays: the C++
benchmark's five formulas over 10^6 and 10^7 X of the plot range, and every function of X over
10^6 X where it is defined; one thread and every core. Prints markdown tables of the figures and
of the goals. Run by scripts/bench_python.sh; see bench/README.md for the method.

    PYTHONPATH=build/bench/python /usr/bin/python3 bench/python_bench.py [--rounds N] [--quick]
"""

import argparse
import math
import platform
import random
import time

import numexpr
import numpy as np

import kalvor

Y, Z = 3.15, 16.0

# name, Kalvor's text, numexpr's text (None: numexpr has nothing comparable), numpy's function.
FORMULAS = [
    ("example1", "SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)", "sin(x/2*pi/180) + pi*y**2 + sqrt(z)",
     lambda x: np.sin(x / 2 * np.pi / 180) + np.pi * Y**2 + np.sqrt(Z)),
    ("cubic", "2*X^3 - 4*X^2 + 3*X - 7", "2*x**3 - 4*x**2 + 3*x - 7", lambda x: 2 * x**3 - 4 * x**2 + 3 * x - 7),
    ("rational", "(3*X^2 - 2*X + 1) / (X^2 + 4)", "(3*x**2 - 2*x + 1) / (x**2 + 4)",
     lambda x: (3 * x**2 - 2 * x + 1) / (x**2 + 4)),
    ("nested", "SQRT(ABS(SIN(SQRT(ABS(X) + 1))))", "sqrt(abs(sin(sqrt(abs(x) + 1))))",
     lambda x: np.sqrt(np.abs(np.sin(np.sqrt(np.abs(x) + 1))))),
    ("exp_cos_log", "EXP(-X/10) * COS(X) + LOG(X^2 + 1)", "exp(-x/10) * cos(x) + log(x**2 + 1)",
     lambda x: np.exp(-x / 10) * np.cos(x) + np.log(x**2 + 1)),
]

# Each function of X alone over X where it is defined, as in the C++ benchmark.
RANGES = {"plot": (-7.3, 10.4), "positive": (0.013, 17.7), "unit": (-0.99, 0.99), "above_one": (1.013, 18.7),
          "large": (1e5 + 0.37, 1e6), "whole": None}
FUNCTIONS = [
    ("SQRT", "SQRT(X)", "sqrt(x)", np.sqrt, "positive"),
    ("ABS", "ABS(X)", "abs(x)", np.abs, "plot"),
    ("RU", "RU(X)", None, np.rint, "plot"),
    ("SIN", "SIN(X)", "sin(x)", np.sin, "plot"),
    ("COS", "COS(X)", "cos(x)", np.cos, "plot"),
    ("TAN", "TAN(X)", "tan(x)", np.tan, "plot"),
    ("ARCTAN", "ARCTAN(X)", "arctan(x)", np.arctan, "plot"),
    ("ARCCOT", "ARCCOT(X)", "pi/2 - arctan(x)", lambda x: np.pi / 2 - np.arctan(x), "plot"),
    ("ARCSIN", "ARCSIN(X)", "arcsin(x)", np.arcsin, "unit"),
    ("ARCCOS", "ARCCOS(X)", "arccos(x)", np.arccos, "unit"),
    ("LOG", "LOG(X)", "log(x)", np.log, "positive"),
    ("LOGB2", "LOGB2(X)", "log(x)/log(2.0)", np.log2, "positive"),
    ("LOGB10", "LOGB10(X)", "log10(x)", np.log10, "positive"),
    ("EXP", "EXP(X)", "exp(x)", np.exp, "plot"),
    ("EXPB2", "EXPB2(X)", "2.0**x", np.exp2, "plot"),
    ("EXPB10", "EXPB10(X)", "10.0**x", lambda x: np.power(10.0, x), "plot"),
    ("SINH", "SINH(X)", "sinh(x)", np.sinh, "plot"),
    ("COSH", "COSH(X)", "cosh(x)", np.cosh, "plot"),
    ("TANH", "TANH(X)", "tanh(x)", np.tanh, "plot"),
    ("ARSINH", "ARSINH(X)", "arcsinh(x)", np.arcsinh, "plot"),
    ("ARCOSH", "ARCOSH(X)", "arccosh(x)", np.arccosh, "above_one"),
    ("ARTANH", "ARTANH(X)", "arctanh(x)", np.arctanh, "unit"),
    ("ARCOTH", "ARCOTH(X)", "0.5*log((x+1)/(x-1))", lambda x: 0.5 * np.log((x + 1) / (x - 1)), "above_one"),
    ("factorial", "((X)!)", None, None, "whole"),
    ("degree", "((X)°)", "x*pi/180", lambda x: x * np.pi / 180, "plot"),
    ("SIN_large", "SIN(X)", "sin(x)", np.sin, "large"),
    ("COS_large", "COS(X)", "cos(x)", np.cos, "large"),
    ("TAN_large", "TAN(X)", "tan(x)", np.tan, "large"),
]


def xs(range_name, count):
    if range_name == "whole":
        return np.arange(count, dtype=np.float64) % 151
    low, high = RANGES[range_name]
    return np.linspace(low, high, count)


class Case:
    """One formula on one array: a callable per contender and thread count."""

    def __init__(self, group, name, count, x, kalvor_text, numexpr_text, numpy_function):
        self.group, self.name, self.count = group, name, count
        formula = kalvor.Formula(kalvor_text, Y, Z)
        self.runs = {("kalvor", 1): lambda: formula(x, threads=1)}
        if numpy_function is not None:
            self.runs[("numpy", 1)] = lambda: numpy_function(x)
        if numexpr_text is not None:
            names = {"x": x, "y": Y, "z": Z, "pi": math.pi}
            self.runs[("numexpr", 1)] = lambda: numexpr.evaluate(numexpr_text, local_dict=names)
        self.cpu = {}      # least CPU time of the calling thread per run, seconds
        self.process = {}  # least CPU time of all the process's threads per run, seconds
        self.wall = {}     # least wall time per run, seconds

    def add_threads(self, threads, x, kalvor_text, numexpr_text):
        formula = kalvor.Formula(kalvor_text, Y, Z)
        self.runs[("kalvor", threads)] = lambda: formula(x, threads=threads)
        if numexpr_text is not None:
            names = {"x": x, "y": Y, "z": Z, "pi": math.pi}
            self.runs[("numexpr", threads)] = lambda: numexpr.evaluate(numexpr_text, local_dict=names)

    def measure(self, key):
        contender, threads = key
        numexpr.set_num_threads(threads if contender == "numexpr" else 1)
        wall, cpu, process = time.perf_counter(), time.thread_time(), time.process_time()
        self.runs[key]()
        cpu, process, wall = time.thread_time() - cpu, time.process_time() - process, time.perf_counter() - wall
        self.cpu[key] = min(self.cpu.get(key, math.inf), cpu)
        self.process[key] = min(self.process.get(key, math.inf), process)
        self.wall[key] = min(self.wall.get(key, math.inf), wall)

    def ns(self, key, clock="cpu"):
        table = {"cpu": self.cpu, "process": self.process, "wall": self.wall}[clock]
        return table[key] / self.count * 1e9 if key in table else math.nan


def ratio(a, b):
    return a / b if b == b and b > 0 else math.nan


def figure(value, digits=1):
    return "n/a" if value != value else f"{value:.{digits}f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5, help="repetitions of every run, interleaved")
    parser.add_argument("--quick", action="store_true", help="10^5 and 10^6 X instead of 10^6 and 10^7")
    options = parser.parse_args()
    cores = kalvor.available_cores()
    small, large = (10**5, 10**6) if options.quick else (10**6, 10**7)

    cases = []
    for count in (small, large):
        x = xs("plot", count)
        for name, text, ne_text, np_function in FORMULAS:
            case = Case("formula", name, count, x, text, ne_text, np_function)
            for threads in sorted({2, cores}):
                case.add_threads(threads, x, text, ne_text)
            cases.append(case)
    for name, text, ne_text, np_function, range_name in FUNCTIONS:
        x = xs(range_name, small)
        cases.append(Case(range_name, name, small, x, text, ne_text, np_function))

    jobs = [(case, key) for case in cases for key in case.runs]
    rng = random.Random(1)
    for case, key in jobs:  # a first run of each, not measured: pages, caches, numexpr's compiler
        case.runs[key]()
    for _ in range(options.rounds):
        rng.shuffle(jobs)
        for case, key in jobs:
            case.measure(key)

    print(f"kalvor {kalvor.__version__}, numexpr {numexpr.__version__}, numpy {np.__version__}, "
          f"Python {platform.python_version()}; {cores} cores; least of {options.rounds} interleaved runs\n")

    print("One thread (CPU time of the calling thread), ns per X:\n")
    print("| Formula | X | kalvor | numexpr | numpy | kalvor/numexpr | kalvor/numpy |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        if case.group == "formula":
            k, ne, npy = case.ns(("kalvor", 1)), case.ns(("numexpr", 1)), case.ns(("numpy", 1))
            print(f"| {case.name} | 10^{round(math.log10(case.count))} | {figure(k)} | {figure(ne)} | {figure(npy)} "
                  f"| {figure(ratio(k, ne), 2)} | {figure(ratio(k, npy), 2)} |")

    print(f"\nEvery core ({cores} threads) and two threads, wall time, ns per X; numpy on one thread:\n")
    print(f"| Formula | X | kalvor 1 | kalvor 2 | 2 threads speed-up | kalvor {cores} | numexpr {cores} "
          f"| kalvor/numexpr | numpy | kalvor/numpy |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        if case.group == "formula":
            one, two = case.ns(("kalvor", 1), "wall"), case.ns(("kalvor", 2), "wall")
            k, ne = case.ns(("kalvor", cores), "wall"), case.ns(("numexpr", cores), "wall")
            npy = case.ns(("numpy", 1), "wall")
            print(f"| {case.name} | 10^{round(math.log10(case.count))} | {figure(one)} | {figure(two)} "
                  f"| {figure(ratio(one, two), 2)} | {figure(k)} | {figure(ne)} | {figure(ratio(k, ne), 2)} "
                  f"| {figure(npy)} | {figure(ratio(k, npy), 2)} |")

    # On a machine whose cores other work shares, wall times say little about threads; the CPU
    # time of all threads does: two threads that take no more of it in all than one thread
    # does would take half its time on two idle cores.
    print(f"\nTwo threads and every core ({cores} threads), CPU time of all threads, ns per X; the speed-up on "
          "idle cores that it implies (threads x one thread's time / all threads' time):\n")
    print(f"| Formula | X | kalvor 1 | kalvor 2 | speed-up 2 | numexpr 1 | numexpr {cores} | speed-up {cores} "
          f"| kalvor/numexpr {cores}, implied |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        if case.group == "formula":
            one, two = case.ns(("kalvor", 1), "process"), case.ns(("kalvor", 2), "process")
            ne_one, ne_all = case.ns(("numexpr", 1), "process"), case.ns(("numexpr", cores), "process")
            k_all = case.ns(("kalvor", cores), "process")
            print(f"| {case.name} | 10^{round(math.log10(case.count))} | {figure(one)} | {figure(two)} "
                  f"| {figure(2 * ratio(one, two), 2)} | {figure(ne_one)} | {figure(ne_all)} "
                  f"| {figure(cores * ratio(ne_one, ne_all), 2)} | {figure(ratio(k_all, ne_all), 2)} |")

    print(f"\nFunctions of X, 10^{round(math.log10(small))} X, one thread (CPU time), ns per X:\n")
    print("| Function | X | kalvor | numexpr | numpy | kalvor/numexpr | kalvor/numpy |")
    print("|---|---|---:|---:|---:|---:|---:|")
    for case in cases:
        if case.group != "formula":
            k, ne, npy = case.ns(("kalvor", 1)), case.ns(("numexpr", 1)), case.ns(("numpy", 1))
            print(f"| `{case.name}` | {case.group} | {figure(k)} | {figure(ne)} | {figure(npy)} "
                  f"| {figure(ratio(k, ne), 2)} | {figure(ratio(k, npy), 2)} |")

    formulas = [case for case in cases if case.group == "formula"]
    functions = [case for case in cases if case.group != "formula"]

    def worst(group, value, highest=True):
        rated = [(value(case), case) for case in group]
        rated = [(v, c) for v, c in rated if v == v]
        v, c = (max if highest else min)(rated, key=lambda item: item[0])
        return v, f"{c.name}, 10^{round(math.log10(c.count))} X"

    goals = [
        ("kalvor/numexpr, one thread, formulas", 1.0, worst(formulas, lambda c: ratio(c.ns(("kalvor", 1)),
                                                                                      c.ns(("numexpr", 1)))), True),
        (f"kalvor/numexpr, {cores} threads, formulas", 1.0,
         worst(formulas, lambda c: ratio(c.ns(("kalvor", cores), "wall"), c.ns(("numexpr", cores), "wall"))), True),
        ("kalvor/numpy, one thread, formulas", 0.5, worst(formulas, lambda c: ratio(c.ns(("kalvor", 1)),
                                                                                    c.ns(("numpy", 1)))), True),
        ("two threads' speed-up, 10^6 X, wall time", 1.8,
         worst([c for c in formulas if c.count == small],
               lambda c: ratio(c.ns(("kalvor", 1), "wall"), c.ns(("kalvor", 2), "wall")), highest=False), False),
        ("two threads' speed-up, 10^6 X, implied by CPU time", 1.8,
         worst([c for c in formulas if c.count == small],
               lambda c: 2 * ratio(c.ns(("kalvor", 1), "process"), c.ns(("kalvor", 2), "process")), highest=False),
         False),
        ("kalvor/numexpr, one thread, functions", 1.0,
         worst(functions, lambda c: ratio(c.ns(("kalvor", 1)), c.ns(("numexpr", 1)))), True),
        ("kalvor/numpy, one thread, functions", 0.5,
         worst(functions, lambda c: ratio(c.ns(("kalvor", 1)), c.ns(("numpy", 1)))), True),
    ]
    print("\n| Goal | Limit | Worst | Where | Met |")
    print("|---|---:|---:|---|---|")
    for name, limit, (value, where), at_most in goals:
        met = value <= limit if at_most else value >= limit
        print(f"| {name} | {'at most' if at_most else 'at least'} {limit:.2f} | {value:.2f} | {where} "
              f"| {'yes' if met else 'no'} |")


if __name__ == "__main__":
    main()
