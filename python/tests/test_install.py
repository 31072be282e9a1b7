"""The package installs with one command (`cmake --install <build> --component python`) and
works from there alone: another interpreter process finds it by its place, not the build tree."""

import os
import subprocess
import sys


def test_installs_into_a_prefix(tmp_path):
    build = os.environ["KALVOR_BUILD_DIR"]
    subprocess.run(["cmake", "--install", build, "--component", "python", "--prefix", str(tmp_path)],
                   check=True, capture_output=True)
    packages = tmp_path / "lib" / f"python{sys.version_info.major}.{sys.version_info.minor}" / "dist-packages"
    installed = sorted(p.name for p in (packages / "kalvor").iterdir())
    assert installed[:2] == ["__init__.py", installed[1]] and installed[1].startswith("_kalvor.")
    assert installed[2:] == ["dask.py"]
    environment = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    environment["PYTHONPATH"] = str(packages)
    script = "import kalvor; print(kalvor.__file__); print(kalvor.evaluate('SIN((X)°)', [90, 270]).tolist())"
    result = subprocess.run([sys.executable, "-c", script], check=True, capture_output=True, text=True,
                            cwd=tmp_path, env=environment)
    where, values = result.stdout.splitlines()
    assert where == str(packages / "kalvor" / "__init__.py")
    assert values == "[1.0, -1.0]"
