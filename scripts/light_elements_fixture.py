#!/usr/bin/python3
"""Makes tests/data/light_elements.tsv, the table that light_elements_test
compares cycles and O-C with: for light elements and times of minimum given
as decimal texts, the cycle E and O-C worked out in exact rational
arithmetic (Python's fractions), and, where the minimum is on the other
scale than the epoch, its time on the epoch's scale found with astropy.

Run once with Debian's python3-astropy (/usr/bin/python3 scripts/light_elements_fixture.py);
the test itself does not need astropy. No network: astropy's own tables only.
The observer is at the geocentre, as in sky_dates_make. The HJD (UTC) is the
UTC Julian Date plus the heliocentric light time, the BJD_TDB the TDB Julian
Date plus the barycentric light time, added as numbers. A BJD_TDB is taken to
an HJD by finding its UTC instant (a few steps of t += target - BJD(t)).
"""
import pathlib
import warnings
from decimal import Decimal, ROUND_HALF_UP
from fractions import Fraction

import numpy as np
import astropy
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.iers_degraded_accuracy = "ignore"

import astropy.units as u
from astropy.coordinates import EarthLocation, SkyCoord
from astropy.time import Time

geocentre = EarthLocation.from_geocentric(0, 0, 0, unit=u.m)


def date_on(scale, jd1, jd2, star):
    """The date on `scale` of the UTC instant jd1 + jd2, as a Fraction."""
    t = Time(jd1, jd2, format="jd", scale="utc")
    if scale == "HJD":
        ltt = t.light_travel_time(star, kind="heliocentric", location=geocentre)
        return Fraction(t.jd1) + Fraction(t.jd2) + Fraction(ltt.to_value(u.day))
    ltt = t.light_travel_time(star, kind="barycentric", location=geocentre)
    tdb = t.tdb
    return Fraction(tdb.jd1) + Fraction(tdb.jd2) + Fraction(ltt.to_value(u.day))


def convert(time, source, target, star):
    """`time` (a Fraction on scale `source`) on scale `target`."""
    whole = float(int(time))
    part = float(time - int(time))
    for _ in range(8):
        miss = time - date_on(source, whole, part, star)
        part += float(miss)
        if abs(miss) < Fraction(1, 10**13):
            break
    return date_on(target, whole, part, star)


def nearest(x):
    """The nearest whole number, halves away from zero."""
    return int((abs(x) + Fraction(1, 2)) // 1) * (1 if x >= 0 else -1)


def cycle(since, period, kind):
    x = since / period
    if kind == "primary":
        return Fraction(nearest(x))
    if kind == "secondary":
        return Fraction(x.numerator // x.denominator) + Fraction(1, 2)
    return Fraction(nearest(2 * x), 2)


def decimal_text(value, decimals):
    q = Decimal(value.numerator) / Decimal(value.denominator)
    return str(q.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP))


rng = np.random.default_rng(20250125)
rz_cas = (42.23125, 69.63528)   # 02:48:55.5 +69:38:07
cm_dra = (248.584583, 57.162222)
southern = (201.5, -43.2)
cases = []  # (elements, time text, scale, type given, ra, dec, note)
# Elements near RZ Cas's: primaries and secondaries about E = 14000 on
# either side of the computed times, and some before the epoch.
for scale in ("BJD_TDB", "HJD"):
    m0, p = "2443200.3063", "1.1952478"
    for k in range(6):
        e = int(rng.integers(-3000, 16000)) + (0.5 if k % 2 else 0)
        oc = Fraction(int(rng.integers(-4000, 4000)), 10**6)
        t = Fraction(Decimal(m0)) + Fraction(Decimal(p)) * Fraction(e) + oc
        cases.append((f"{m0},{p},{scale}", decimal_text(t, 6), scale, "", *rz_cas,
                      "same scale"))
# A short period, large cycles; a long one.
for m0, p in (("2455000.12345", "0.28734612"), ("2451000.5", "97.231")):
    for k in range(4):
        e = int(rng.integers(1, 30000 if float(p) < 1 else 100)) + (0.5 if k % 2 else 0)
        oc = Fraction(int(rng.integers(-9000, 9000)), 10**6)
        t = Fraction(Decimal(m0)) + Fraction(Decimal(p)) * Fraction(e) + oc
        cases.append((f"{m0},{p}", decimal_text(t, 6), "BJD_TDB", "", *cm_dra, "same scale"))
# A secondary of an eccentric orbit at phase 0.3, typed as given; and a
# primary given far from phase 0.
m0, p = "2450000.0", "3.5"
for phase, kind in ((Fraction(3, 10), "secondary"), (Fraction(-4, 10), "primary"),
                    (Fraction(7, 10), "secondary")):
    t = Fraction(Decimal(m0)) + Fraction(Decimal(p)) * (Fraction(1200) + phase)
    cases.append((f"{m0},{p}", decimal_text(t, 6), "BJD_TDB", kind, *southern, "given type"))
# Across the scales: a BJD_TDB minimum against an HJD epoch, and the other
# way, over 1990-2060.
for source, target in (("BJD_TDB", "HJD"), ("HJD", "BJD_TDB")):
    for k in range(6):
        m0 = "2448500.4321"
        p = "0.8374529"
        e = int(rng.integers(-2000, 30000)) + (0.5 if k % 3 == 1 else 0)
        oc = Fraction(int(rng.integers(-3000, 3000)), 10**6)
        t = Fraction(Decimal(m0)) + Fraction(Decimal(p)) * Fraction(e) + oc
        ra, dec = (rz_cas, cm_dra, southern)[k % 3]
        cases.append((f"{m0},{p},{target}", decimal_text(t, 6), source, "", ra, dec,
                      "converted"))

out = pathlib.Path(__file__).resolve().parent.parent / "tests/data/light_elements.tsv"
with warnings.catch_warnings(), out.open("w") as f:
    warnings.simplefilter("ignore")
    f.write(f"# Made by scripts/light_elements_fixture.py with astropy {astropy.__version__}:\n"
            "# E, C = M0 + P E and O - C in exact arithmetic on the decimal texts; a time on\n"
            "# the other scale than the epoch taken to the epoch's with astropy (geocentre,\n"
            "# builtin ephemeris). Do not edit.\n"
            "# elements\ttime\tscale\ttype_given\tra_deg\tdec_deg\tE\tobserved\to_minus_c\to_minus_c_6\tnote\n")
    for elements, time, scale, kind, ra, dec, note in cases:
        fields = elements.split(",")
        m0, p = Fraction(Decimal(fields[0])), Fraction(Decimal(fields[1]))
        target = fields[2] if len(fields) > 2 else "BJD_TDB"
        observed = Fraction(Decimal(time))
        if scale != target:
            star = SkyCoord(ra=ra * u.deg, dec=dec * u.deg, frame="icrs")
            observed = convert(observed, scale, target, star)
        e = cycle(observed - m0, p, kind)
        oc = observed - (m0 + p * e)
        f.write(f"{elements}\t{time}\t{scale}\t{kind or '-'}\t{ra:.6f}\t{dec:.6f}\t{float(e)}\t"
                f"{decimal_text(observed, 12)}\t{decimal_text(oc, 12)}\t{decimal_text(oc, 6)}\t"
                f"{note}\n")
print(f"{len(cases)} rows in {out}")
