# A long night of exposures, both magnitude layouts, odd and even exposures,
# CR LF line ends: the input bench/speed.sh times. Usage: awk -v n=LINES -f
BEGIN {
  for (i = 0; i < n; i++) {
    t = 72000 + (i * 7) % 50400; h = int(t / 3600) % 24; m = int(t / 60) % 60; s = t % 60
    d = 15 + (t >= 86400 - 72000 ? 1 : 0)
    v = -10.2 - (i % 500) / 1000
    if (i % 2)
      printf "%02d/11/04 %02d:%02d:%02d %03d        -8.12       -9.10 %10.2f\r\n", d, h, m, s, 29 + i % 3, v
    else
      printf "%02d/11/04 %02d:%02d:%02d %03d        -8.123      -9.100      %7.3f\r\n", d, h, m, s, 60, v
  }
}
