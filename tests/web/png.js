// Enough of PNG to tell a drawn screenshot from a blank one: 8-bit RGB or RGBA, not interlaced
// (what Chromium writes). Returns the size, the number of distinct colours and the spread
// (standard deviation) of the brightness.
"use strict";
const zlib = require("zlib");

function pngStats(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let off = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off);
    const type = buf.toString("ascii", off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error("unsupported PNG");
      channels = colour === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      idat.push(data);
    }
    off += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  const colours = new Set();
  let sum = 0, sum2 = 0, n = 0;
  for (let y = 0; y < height; ++y) {
    const base = y * (stride + 1), filter = raw[base];
    for (let x = 0; x < stride; ++x) {
      const v = raw[base + 1 + x];
      const a = x >= channels ? row[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      let out;
      switch (filter) {
        case 0: out = v; break;
        case 1: out = v + a; break;
        case 2: out = v + b; break;
        case 3: out = v + ((a + b) >> 1); break;
        case 4: {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          out = v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
          break;
        }
        default: throw new Error("bad PNG filter");
      }
      row[x] = out & 255;
    }
    for (let x = 0; x < width; x += 2) {
      const i = x * channels;
      colours.add((row[i] << 16) | (row[i + 1] << 8) | row[i + 2]);
      const l = 0.3 * row[i] + 0.59 * row[i + 1] + 0.11 * row[i + 2];
      sum += l;
      sum2 += l * l;
      ++n;
    }
    row.copy(prev);
  }
  const mean = sum / n;
  return { width, height, colours: colours.size, spread: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
}

module.exports = { pngStats };
