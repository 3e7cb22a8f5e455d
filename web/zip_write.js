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
// stored as they are and dated `date`. Names are written in UTF-8. Sizes and
// offsets from `zip64_from` bytes on (past what 32 bits hold, unless a test
// asks for less) are written in the zip64 extension, as is the directory's
// end when its place or size reaches that far.
function zip_make(entries, date, zip64_from = 0xffffffff) {
  const encoder = new TextEncoder();
  const dos_time = (date.getHours() << 11) | (date.getMinutes() << 5) |
                   (date.getSeconds() >> 1);
  const dos_date = ((date.getFullYear() - 1980) << 9) |
                   ((date.getMonth() + 1) << 5) | date.getDate();
  const big = (value) => value >= zip64_from;
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const size = entry.blob.size;
    const local_zip64 = big(size);
    const local = new DataView(new ArrayBuffer(30 + name.length + (local_zip64 ? 20 : 0)));
    local.setUint32(0, 0x04034b50, true);  // local file header
    local.setUint16(4, local_zip64 ? 45 : 20, true);  // version needed: 4.5 (zip64) or 2.0
    local.setUint16(6, 0x0800, true);      // names in UTF-8
    local.setUint16(8, 0, true);           // stored
    local.setUint16(10, dos_time, true);
    local.setUint16(12, dos_date, true);
    local.setUint32(14, entry.crc, true);
    local.setUint32(18, local_zip64 ? 0xffffffff : size, true);
    local.setUint32(22, local_zip64 ? 0xffffffff : size, true);
    local.setUint16(26, name.length, true);
    local.setUint16(28, local_zip64 ? 20 : 0, true);
    new Uint8Array(local.buffer).set(name, 30);
    if (local_zip64) {
      const extra = 30 + name.length;
      local.setUint16(extra, 0x0001, true);  // zip64 extended information
      local.setUint16(extra + 2, 16, true);
      local.setBigUint64(extra + 4, BigInt(size), true);
      local.setBigUint64(extra + 12, BigInt(size), true);
    }
    // The directory's zip64 field holds the sizes, then the offset, each
    // only where its own field is full.
    const wide = [...(local_zip64 ? [size, size] : []), ...(big(offset) ? [offset] : [])];
    const extra_size = wide.length ? 4 + 8 * wide.length : 0;
    const central = new DataView(new ArrayBuffer(46 + name.length + extra_size));
    central.setUint32(0, 0x02014b50, true);  // central directory header
    central.setUint16(4, wide.length ? 45 : 20, true);  // made by
    central.setUint16(6, wide.length ? 45 : 20, true);  // needed
    central.setUint16(8, 0x0800, true);
    central.setUint16(10, 0, true);
    central.setUint16(12, dos_time, true);
    central.setUint16(14, dos_date, true);
    central.setUint32(16, entry.crc, true);
    central.setUint32(20, local_zip64 ? 0xffffffff : size, true);
    central.setUint32(24, local_zip64 ? 0xffffffff : size, true);
    central.setUint16(28, name.length, true);
    central.setUint16(30, extra_size, true);
    central.setUint32(42, big(offset) ? 0xffffffff : offset, true);
    new Uint8Array(central.buffer).set(name, 46);
    if (wide.length) {
      const extra = 46 + name.length;
      central.setUint16(extra, 0x0001, true);
      central.setUint16(extra + 2, 8 * wide.length, true);
      wide.forEach((value, i) => central.setBigUint64(extra + 4 + 8 * i, BigInt(value), true));
    }
    parts.push(local, entry.blob);
    directory.push(central);
    offset += local.byteLength + size;
  }
  const directory_size = directory.reduce((sum, d) => sum + d.byteLength, 0);
  const ending = [];
  const end_zip64 = big(offset) || big(directory_size) || entries.length >= 0xffff;
  if (end_zip64) {
    const record = new DataView(new ArrayBuffer(56));
    record.setUint32(0, 0x06064b50, true);  // zip64 end of central directory
    record.setBigUint64(4, 44n, true);      // the size of the rest of it
    record.setUint16(12, 45, true);
    record.setUint16(14, 45, true);
    record.setBigUint64(24, BigInt(entries.length), true);
    record.setBigUint64(32, BigInt(entries.length), true);
    record.setBigUint64(40, BigInt(directory_size), true);
    record.setBigUint64(48, BigInt(offset), true);
    const locator = new DataView(new ArrayBuffer(20));
    locator.setUint32(0, 0x07064b50, true);  // its locator
    locator.setBigUint64(8, BigInt(offset + directory_size), true);
    locator.setUint32(16, 1, true);          // disks
    ending.push(record, locator);
  }
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);  // end of central directory
  end.setUint16(8, Math.min(entries.length, 0xffff), true);
  end.setUint16(10, Math.min(entries.length, 0xffff), true);
  end.setUint32(12, big(directory_size) ? 0xffffffff : directory_size, true);
  end.setUint32(16, end_zip64 ? 0xffffffff : offset, true);
  ending.push(end);
  return new Blob([...parts, ...directory, ...ending], { type: 'application/zip' });
}
