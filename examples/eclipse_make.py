#!/usr/bin/python3
"""Writes examples/eclipse.txt: a made-up night holding one eclipse, for
trying --minimum. The light curve is a model, not an observation: a
Gaussian dip 0.9 mag deep with its minimum at JD 2459960.08370 (UTC,
2023-01-15 14:00:32.6 UT), exposures of 60 s every 2 minutes, and normal
noise of 0.008 mag on the variable and 0.004 mag on the comparison and check
stars. A generator started the same way makes the same file every time.

Usage: examples/eclipse_make.py > examples/eclipse.txt
"""
import math
import random
import sys

MINIMUM = 2459960.08370  # the model's minimum, JD (UTC)
DEPTH = 0.9              # mag
WIDTH = 0.02             # days, the dip's standard deviation
EXPOSURE = 60            # seconds
CADENCE = 120            # seconds from one start to the next
JD_1970 = 2440587.5

noise = random.Random(20230115)
# Starts from 20:30 local (UT + 9 h) on 2023-01-15, for five hours.
first_start = (19372 * 86400) + (20 * 3600 + 30 * 60) - 9 * 3600  # UT, s since 1970
out = sys.stdout
for i in range(150):
    start = first_start + i * CADENCE
    middle = JD_1970 + (start + EXPOSURE / 2) / 86400
    local = start + 9 * 3600
    days, seconds = divmod(local, 86400)
    # 19372 days after 1970-01-01 is 2023-01-15.
    day = 15 + days - 19372
    hh, rest = divmod(seconds, 3600)
    mm, ss = divmod(rest, 60)
    comparison = -9.100 + noise.gauss(0, 0.004)
    check = -8.120 + noise.gauss(0, 0.004)
    dip = DEPTH * math.exp(-0.5 * ((middle - MINIMUM) / WIDTH) ** 2)
    variable = -10.100 + dip + noise.gauss(0, 0.008)
    out.write("%02d/01/23 %02d:%02d:%02d %03d%14.3f%13.3f%12.3f\r\n"
              % (day, hh, mm, ss, EXPOSURE, check, comparison, variable))
