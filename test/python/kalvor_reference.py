"""Shared by the tests of the Python package and of the SQLite extension: the C library as the
reference, generated formulas and X."""

import ctypes
import math
import struct

import numpy as np


class CLibrary:
    """libkalvor.so through its six C exports, one X at a time, as a C host calls it."""

    def __init__(self, path):
        lib = ctypes.CDLL(path)
        lib.klv_SetFDim.argtypes = [ctypes.c_int32]
        lib.klv_SetForm.argtypes = [ctypes.c_int32, ctypes.c_char_p, ctypes.c_int32, ctypes.c_void_p]
        lib.klv_GetErrNr.restype = ctypes.c_int32
        lib.klv_InsYZ.argtypes = [ctypes.c_int32, ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double)]
        lib.klv_CalcForm.argtypes = [ctypes.c_int32, ctypes.POINTER(ctypes.c_double)]
        self.lib = lib

    def set_form(self, text, y, z):
        """Stores a formula (a str, passed as Windows-1252) in slot 1; its error number."""
        self.lib.klv_SetFDim(1)
        data = text.encode("cp1252")
        buffer = ctypes.create_string_buffer(data)
        self.lib.klv_SetForm(1, buffer, len(data), None)
        error = self.lib.klv_GetErrNr()
        if error == 0:
            cy, cz = ctypes.c_double(y), ctypes.c_double(z)
            self.lib.klv_InsYZ(1, ctypes.byref(cy), ctypes.byref(cz))
            error = self.lib.klv_GetErrNr()
        return error

    def calc(self, xs):
        """klv_CalcForm and klv_GetErrNr for each X in turn: (values, errors)."""
        x = ctypes.c_double()
        values, errors = [], []
        for given in xs:
            x.value = given
            self.lib.klv_CalcForm(1, ctypes.byref(x))
            values.append(x.value)
            errors.append(self.lib.klv_GetErrNr())
        return np.array(values, np.float64), np.array(errors, np.int32)


def bits(values):
    """Doubles as their bit patterns, so that comparisons are exact (NaN and -0.0 included)."""
    return np.ascontiguousarray(values, np.float64).view(np.uint64)


def show(value):
    """A double in full: hex and 17 digits."""
    value = float(value)
    return f"{value.hex()} ({value:.17g})" if math.isfinite(value) else repr(value)


# Formulas from the language's own forms, some samples of its traps, and mutations of both.
NAMES = ["ru", "abs", "sqrt", "arsinh", "sinh", "arcsin", "sin", "arcosh", "cosh", "arccos", "cos", "artanh",
         "tanh", "arctan", "tan", "arcoth", "arccot", "logb2", "logb10", "log", "expb2", "expb10", "exp"]
SAMPLES = ["SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)", "logb10(3) - tan(180°)", "((2+3)!)+4*(5!)", "555/0",
           "sqrt(-9)", "(165!)", "arcoth(1)", "xy", "x(2)", "(2)x", "-x", "2^-x", "x^2-y", "1/x", "((x)!)",
           "((x)°)", "2x", "x.5", "2pi", "2e", "x-y*z", "(x)(2)", "EXP(-X^2/2)", "1E5", "COSINS(X)"]
EDITS = "0123456789..xxyz()+--*/^!° #@qsctabdomnlfgeuvwhijk£r"


def number(rng):
    kind = rng.randrange(5)
    if kind == 0:
        return str(rng.randrange(10))
    if kind == 1:
        return f"{rng.randrange(1000)}.{rng.randrange(1000)}"
    if kind == 2:
        return f".{rng.randrange(100)}"
    if kind == 3:
        return f"{rng.randrange(200)},{rng.randrange(10)}"
    return str(rng.randrange(100000))


def expression(rng, depth):
    choice = rng.randrange(11 if depth > 0 else 4)
    if choice == 0:
        return number(rng)
    if choice == 1:
        return rng.choice("Xxx")
    if choice == 2:
        return rng.choice("yz")
    if choice == 3:
        return rng.choice(["e", "pi", "pi"])
    inner = lambda: expression(rng, depth - 1)  # noqa: E731
    if choice == 4:
        return f"{rng.choice(NAMES)}({inner()})"
    if choice in (5, 6):
        return inner() + rng.choice("+-*/^") + inner()
    if choice == 7:
        return rng.choice("+-") + inner()
    if choice == 8:
        return f"({inner()})"
    if choice == 9:
        return f"[{inner()}]" if rng.randrange(2) else f"{{{inner()}}}"
    return f"(({inner()}){rng.choice('!°')})"


def mutate(rng, text):
    for _ in range(1 + rng.randrange(3)):
        at = rng.randrange(len(text) + 1)
        c = rng.choice(EDITS)
        edit = rng.randrange(3)
        if edit == 0:
            text = text[:at] + c + text[at:]
        elif at < len(text):
            text = text[:at] + (c if edit == 2 else "") + text[at + 1:]
    return text


def formula(rng):
    text = rng.choice(SAMPLES) if rng.randrange(4) == 0 else expression(rng, 4)
    return mutate(rng, text) if rng.randrange(3) == 0 else text


SPECIALS = [0.0, -0.0, 1, -1, 2, -3, 0.5, 0.1, 1 / 3, 180, 90, 150.5, 1e-15, 5e-16, 1e-16, 9.9999999999999996,
            0.99999999999999994, 999999999999999.5, 1e15, 1e16, 1e17, 9007199254740993.0, 1e22, 1e300,
            1.7976931348623157e308, 2.2250738585072014e-308, 5e-324, math.inf, -math.inf, math.nan]


def value(rng):
    sign = -1 if rng.randrange(3) == 0 else 1
    kind = rng.randrange(8)
    if kind == 0:
        return float(rng.randrange(-10, 11))
    if kind == 1:
        return rng.choice(SPECIALS)
    if kind == 2:
        return sign * rng.random() * 10
    if kind == 3:
        return sign * 10 ** (rng.random() * 40 - 20)
    if kind == 4:
        return sign * math.ldexp(float(rng.getrandbits(53)), -rng.randrange(60))
    if kind == 5:
        return struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
    if kind == 6:
        return sign * 10.0 ** rng.randrange(18) * (1 + (rng.random() - 0.5) * 1e-15)
    return sign * (1e15 + rng.random() * 1e17)


def xs(rng, count):
    """X over the plot range in steps, with values of every kind among them."""
    start, step = -7.3, 17.7 / count
    return np.array([value(rng) if rng.randrange(4) == 0 else start + step * i for i in range(count)], np.float64)
