#!/usr/bin/python3
"""Makes tests/data/oc_minima.tsv and tests/data/oc_fit.tsv: 24 made-up times
of minimum of a star like RZ Cas (not observations: a true epoch and period
a little off the elements given, Gaussian timing errors of 4 to 50 s, a
quarter of them secondaries), and the straight line through their O-C that
numpy's polyfit weighted by 1/error fits, which oc_plot_test compares the
program's fit with.

Run once with Debian's python3-numpy (/usr/bin/python3 scripts/oc_fit_fixture.py).
E and O-C are worked out here on their own, in exact rational arithmetic on
the times as written (six decimals) and the elements' decimal texts.
"""
import pathlib
from decimal import Decimal
from fractions import Fraction

import numpy as np

rng = np.random.default_rng(20250126)
given_epoch, given_period = "2443200.3063", "1.1952478"
true_epoch, true_period = 2443200.30652, 1.19524812
cycles = np.sort(rng.choice(np.arange(12800, 15600), 24, replace=False)).astype(float)
cycles[rng.choice(24, 6, replace=False)] += 0.5
errors = np.round(rng.uniform(0.00005, 0.0006, 24), 6)
times = true_epoch + true_period * cycles + rng.normal(0, errors)

data = pathlib.Path(__file__).resolve().parent.parent / "tests/data"
rows = []
with (data / "oc_minima.tsv").open("w") as f:
    f.write("# Made by scripts/oc_fit_fixture.py: made-up minima (BJD_TDB), not observations.\n"
            "# time\terror\ttype\n")
    for t, e, c in zip(times, errors, cycles):
        time = f"{t:.6f}"
        kind = "p" if c == int(c) else "s"
        f.write(f"{time}\t{e:.6f}\t{kind}\n")
        rows.append((Fraction(Decimal(time)), float(e), kind))

m0, p = Fraction(Decimal(given_epoch)), Fraction(Decimal(given_period))
e_list, oc_list, sigma = [], [], []
for time, error, kind in rows:
    x = (time - m0) / p
    # The nearest cycle of the line's type.
    e = Fraction(round(x)) if kind == "p" else Fraction(x.numerator // x.denominator) + Fraction(1, 2)
    e_list.append(float(e))
    oc_list.append(float(time - (m0 + p * e)))
    sigma.append(error)
e_arr, oc_arr, s_arr = np.array(e_list), np.array(oc_list), np.array(sigma)
(slope, intercept), cov = np.polyfit(e_arr, oc_arr, 1, w=1 / s_arr, cov="unscaled")
chi_square = float(np.sum(((oc_arr - intercept - slope * e_arr) / s_arr) ** 2))
with (data / "oc_fit.tsv").open("w") as f:
    f.write("# Made by scripts/oc_fit_fixture.py with numpy "
            f"{np.__version__}: polyfit(E, O-C, 1, w=1/error, cov='unscaled')\n"
            f"# against {given_epoch},{given_period},BJD_TDB. Do not edit.\n"
            "# intercept\tslope\tintercept_error\tslope_error\tcorrelation\tchi_square\n")
    f.write(f"{intercept!r}\t{slope!r}\t{np.sqrt(cov[1, 1])!r}\t{np.sqrt(cov[0, 0])!r}\t"
            f"{cov[0, 1] / np.sqrt(cov[0, 0] * cov[1, 1])!r}\t{chi_square!r}\n")
print(f"{len(rows)} minima; a = {intercept:.7f}, b = {slope:.10f}, chi2 = {chi_square:.2f}")
