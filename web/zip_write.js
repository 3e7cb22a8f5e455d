// A stored (uncompressed) zip archive of report files, and the CRC-32 its
// entries need.
'use strict';

const crc32_table = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

// Returns the CRC-32 of `bytes`, carried on from `crc` (0 to start).
function crc32_update(crc, bytes) {
  let c = ~crc >>> 0;
  for (let i = 0; i < bytes.length; i++)
    c = crc32_table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return ~c >>> 0;
}

// Returns a zip archive (a Blob) of `entries`, each { name, blob, crc },
// stored as they are and dated `date`. Names are written in UTF-8.
function zip_make(entries, date) {
  const encoder = new TextEncoder();
  const dos_time = (date.getHours() << 11) | (date.getMinutes() << 5) |
                   (date.getSeconds() >> 1);
  const dos_date = ((date.getFullYear() - 1980) << 9) |
                   ((date.getMonth() + 1) << 5) | date.getDate();
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const size = entry.blob.size;
    if (offset + size > 0xffffffff) throw new RangeError('zip_make: over 4 GiB');
    const local = new DataView(new ArrayBuffer(30 + name.length));
    local.setUint32(0, 0x04034b50, true);  // local file header
    local.setUint16(4, 20, true);          // version needed: 2.0
    local.setUint16(6, 0x0800, true);      // names in UTF-8
    local.setUint16(8, 0, true);           // stored
    local.setUint16(10, dos_time, true);
    local.setUint16(12, dos_date, true);
    local.setUint32(14, entry.crc, true);
    local.setUint32(18, size, true);
    local.setUint32(22, size, true);
    local.setUint16(26, name.length, true);
    local.setUint16(28, 0, true);
    new Uint8Array(local.buffer).set(name, 30);
    const central = new DataView(new ArrayBuffer(46 + name.length));
    central.setUint32(0, 0x02014b50, true);  // central directory header
    central.setUint16(4, 20, true);          // made by: 2.0
    central.setUint16(6, 20, true);
    central.setUint16(8, 0x0800, true);
    central.setUint16(10, 0, true);
    central.setUint16(12, dos_time, true);
    central.setUint16(14, dos_date, true);
    central.setUint32(16, entry.crc, true);
    central.setUint32(20, size, true);
    central.setUint32(24, size, true);
    central.setUint16(28, name.length, true);
    central.setUint32(42, offset, true);
    new Uint8Array(central.buffer).set(name, 46);
    parts.push(local, entry.blob);
    directory.push(central);
    offset += local.byteLength + size;
  }
  const directory_size = directory.reduce((sum, d) => sum + d.byteLength, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);  // end of central directory
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, directory_size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...directory, end], { type: 'application/zip' });
}
