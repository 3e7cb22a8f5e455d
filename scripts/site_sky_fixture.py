#!/usr/bin/python3
"""Makes tests/data/site_sky.tsv, the table that site_sky_test compares the
airmass and the dates seen from an observer's site with: astropy's altitude
of the star (AltAz without refraction, pressure 0, and UT1 = UTC, as the
program takes them), Young's (1994) airmass of that altitude worked out here,
and the heliocentric (UTC) and barycentric (TDB) Julian Dates with astropy's
light travel time from the site (and TDB - TT at the site).

Run once with Debian's python3-astropy (/usr/bin/python3 scripts/site_sky_fixture.py);
the test itself does not need astropy. No network: astropy's own tables only
(its IERS-B polar motion, which the program leaves out: well under an arcsecond).
"""
import math
import pathlib
import warnings

import numpy as np
import astropy
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.iers_degraded_accuracy = "ignore"

import astropy.units as u
from astropy.coordinates import AltAz, EarthLocation, SkyCoord
from astropy.time import Time


def young_airmass(altitude_deg):
    """Young (1994, Applied Optics 33, 1108), of the true zenith angle."""
    c = math.cos(math.radians(90 - altitude_deg))
    return ((1.002432 * c * c + 0.148386 * c + 0.0096467) /
            (c * c * c + 0.149864 * c * c + 0.0102963 * c + 0.000303978))


rng = np.random.default_rng(20250127)
sites = [  # latitude, longitude (east), height (m)
    (49.2083, 16.5847, 300.0),     # Brno
    (19.8207, -155.4681, 4205.0),  # Mauna Kea
    (-31.2733, 149.0617, 1165.0),  # Siding Spring
    (78.2232, 15.6267, 10.0),      # Svalbard
    (-0.2, -78.5, 2850.0),         # near the equator
    (35.0, 135.0, 0.0),
]
stars = [(42.23125, 69.63528), (248.584583, 57.162222), (201.5, -43.2), (83.8221, -5.3911),
         (10.0, 0.5), (300.0, 30.0)]
rows = []
for lat, lon, height in sites:
    location = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, height * u.m)
    for k in range(40):
        ra, dec = stars[int(rng.integers(0, len(stars)))]
        day = int(rng.integers(0, 8000)) + 2451545  # 2000 to 2021
        t = Time(day - 0.5, rng.uniform(0, 1), format="jd", scale="utc", location=location)
        rows.append((lat, lon, height, ra, dec, t))

out = pathlib.Path(__file__).resolve().parent.parent / "tests/data/site_sky.tsv"
with warnings.catch_warnings(), out.open("w") as f:
    warnings.simplefilter("ignore")
    f.write(f"# Made by scripts/site_sky_fixture.py with astropy {astropy.__version__}:\n"
            "# altitude: AltAz, pressure 0 (no refraction), delta_ut1_utc = 0; airmass:\n"
            "# Young 1994 of that altitude (above 0 only, else -); HJD_UTC = JD_UTC +\n"
            "# heliocentric light time, BJD_TDB = JD_TDB + barycentric light time, both\n"
            "# from the site (builtin ephemeris). Do not edit.\n"
            "# lat_deg\tlon_deg\theight_m\tra_deg\tdec_deg\tjd_utc_1\tjd_utc_2\taltitude_deg\t"
            "airmass\thjd_utc_1\thjd_utc_2\tbjd_tdb_1\tbjd_tdb_2\n")
    for lat, lon, height, ra, dec, t in rows:
        t.delta_ut1_utc = 0
        star = SkyCoord(ra=ra * u.deg, dec=dec * u.deg, frame="icrs")
        altaz = star.transform_to(AltAz(obstime=t, location=t.location, pressure=0 * u.hPa))
        altitude = altaz.alt.deg
        airmass = f"{young_airmass(altitude):.6f}" if altitude > 0 else "-"
        helio = t.light_travel_time(star, kind="heliocentric")
        bary = t.light_travel_time(star, kind="barycentric")
        tdb = t.tdb
        # Each date in two parts, the whole days apart, to keep its digits.
        hjd = (t.jd1, t.jd2 + helio.to_value(u.day))
        bjd = (tdb.jd1, tdb.jd2 + bary.to_value(u.day))
        f.write(f"{lat}\t{lon}\t{height}\t{ra}\t{dec}\t{t.jd1!r}\t{t.jd2!r}\t{altitude:.7f}\t"
                f"{airmass}\t{hjd[0]!r}\t{hjd[1]:.14f}\t{bjd[0]!r}\t{bjd[1]:.14f}\n")
print(f"{len(rows)} rows in {out}")
