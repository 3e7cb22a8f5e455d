# Nights of exposures one after the other, both magnitude layouts, odd and
# even exposure lengths, CR LF line ends: the input bench/speed.sh and
# bench/web_speed.mjs time. Each night is 7,200 exposures 7 s apart, from
# 20:00 to 09:59:53 local time; the first is the night of 15 November 2004,
# and the dates come from the system's calendar (mktime and strftime, which
# gawk and mawk 1.3.4 have).
# Usage: awk -v n=LINES -f bench/long_night.awk > night.txt
BEGIN {
  per_night = 7200
  # Noon, so that a change of daylight saving time cannot change the date.
  first_noon = mktime("2004 11 15 12 00 00")
  for (i = 0; i < n; i++) {
    if (i % per_night == 0) {
      noon = first_noon + int(i / per_night) * 86400
      evening = strftime("%d/%m/%y", noon)
      morning = strftime("%d/%m/%y", noon + 86400)
    }
    t = 72000 + (i % per_night) * 7; h = int(t / 3600) % 24; m = int(t / 60) % 60; s = t % 60
    date = t < 86400 ? evening : morning
    v = -10.2 - (i % 500) / 1000
    if (i % 2)
      printf "%s %02d:%02d:%02d %03d        -8.12       -9.10 %10.2f\r\n", date, h, m, s, 29 + i % 3, v
    else
      printf "%s %02d:%02d:%02d %03d        -8.123      -9.100      %7.3f\r\n", date, h, m, s, 60, v
  }
}
