#!/usr/bin/python3
"""Makes tests/data/sky_dates.tsv, the table that sky_dates_test compares the
heliocentric and barycentric Julian Dates with: astropy's light travel time
for stars near both poles, near the ecliptic and spread over both hemispheres,
at instants over 2000-2099 and about the leap seconds of that century.

Run once with Debian's python3-astropy (/usr/bin/python3 scripts/sky_dates_fixture.py);
the test itself does not need astropy. No network: astropy's own tables only.
The observer is at the geocentre, as in sky_dates_make: the Time has no
location (so TDB - TT is taken at the geocentre) and the light time is asked
for at an EarthLocation at 0, 0, 0. HJD_UTC and BJD_TDB are the UTC and TDB
Julian Dates plus the light time, added as numbers, which is how the program
defines them (astropy's Time arithmetic would differ inside a leap second).
"""
import pathlib
import warnings

import numpy as np
import astropy
from astropy.utils import iers

iers.conf.auto_download = False
# Polar motion beyond the bundled tables moves a point at the geocentre nowhere.
iers.conf.iers_degraded_accuracy = "ignore"

import astropy.units as u
from astropy.coordinates import BarycentricMeanEcliptic, EarthLocation, SkyCoord
from astropy.time import Time

rng = np.random.default_rng(20240601)
stars = [
    (0.0, 89.99), (123.4, 89.5), (250.0, -89.9), (17.0, -88.0),  # poles
    (270.0, 66.560708), (90.0, -66.560708),  # ecliptic poles
    (11.07625, 69.635278),  # 00:44:18.3 +69:38:07
    (248.584583, 57.162222),  # CM Dra
]
# Near the ecliptic, a little above and below it.
ecliptic = SkyCoord(lon=np.arange(0, 360, 36) * u.deg,
                    lat=rng.uniform(-2, 2, 10) * u.deg,
                    frame=BarycentricMeanEcliptic).icrs
stars += list(zip(ecliptic.ra.deg, ecliptic.dec.deg))
# Spread over the sphere, both hemispheres.
stars += list(zip(rng.uniform(0, 360, 8), np.degrees(np.arcsin(rng.uniform(-1, 1, 8)))))

first = Time("2000-01-01T00:00:00", scale="utc").jd
last = Time("2099-12-31T00:00:00", scale="utc").jd
rows = []  # (ra, dec, Time)
for ra, dec in stars:
    days = rng.integers(0, int(last - first), 45) + first
    rows += [(ra, dec, Time(d, f, format="jd", scale="utc"))
             for d, f in zip(days, rng.uniform(0, 1, 45))]
# Before, inside and after each leap second of the century.
for day in ["2005-12-31", "2008-12-31", "2012-06-30", "2015-06-30", "2016-12-31"]:
    for clock in ["23:59:59.5", "23:59:60.5"]:
        for ra, dec in stars[6:8]:
            rows.append((ra, dec, Time(f"{day}T{clock}", scale="utc")))
    after = (Time(f"{day}T12:00:00", scale="utc") + 1 * u.day).iso[:10]
    for ra, dec in stars[6:8]:
        rows.append((ra, dec, Time(f"{after}T00:00:00.5", scale="utc")))

geocentre = EarthLocation.from_geocentric(0, 0, 0, unit=u.m)
out = pathlib.Path(__file__).resolve().parent.parent / "tests/data/sky_dates.tsv"
with warnings.catch_warnings(), out.open("w") as f:
    # Expired leap-second file and ERFA's "dubious year": both sides use the
    # same last leap second.
    warnings.simplefilter("ignore")
    f.write(f"# Made by scripts/sky_dates_fixture.py with astropy {astropy.__version__}:\n"
            "# Time.light_travel_time (builtin ephemeris, ERFA epv00), observer at the\n"
            "# geocentre, ICRS positions. HJD_UTC = JD_UTC + heliocentric light time,\n"
            "# BJD_TDB = JD_TDB + barycentric light time. Do not edit.\n"
            "# ra_deg\tdec_deg\tjd_utc_1\tjd_utc_2\thjd_utc\tbjd_tdb\n")
    for ra, dec, t in rows:
        star = SkyCoord(ra=ra * u.deg, dec=dec * u.deg, frame="icrs")
        helio = t.light_travel_time(star, kind="heliocentric", location=geocentre)
        bary = t.light_travel_time(star, kind="barycentric", location=geocentre)
        tdb = t.tdb
        hjd = t.jd1 + (t.jd2 + helio.to_value(u.day))
        bjd = tdb.jd1 + (tdb.jd2 + bary.to_value(u.day))
        f.write(f"{ra:.8f}\t{dec:.8f}\t{t.jd1!r}\t{t.jd2!r}\t{hjd:.10f}\t{bjd:.10f}\n")
print(f"{len(rows)} rows in {out}")
