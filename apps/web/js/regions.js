// What changed on the canvas since the last paint. Each command is known by its content and its
// extent; the commands of this frame and the last are matched in order, and only where an
// unmatched one lies (this frame's or the last's) is painted again, over what the canvas kept: a
// bobbing bubble repaints its own square, not the room. A pixel outside every such place is
// painted by the same commands in the same order as before, so it is left as it is. Extents are
// counted in tiles; a frame that changes most of the canvas is painted whole. Tiles of 32 pixels
// repaint less around a small change than 64 did, for more rectangles in the clip: the planted
// room showed about a sixth more frames at a 4x slowdown (16 was no better again).
import {Op, TextAlign} from "./constants.js";

export const TILE = 32;
const MOST = 0.6;

// Whether the polygon whose fields start at b is filled in one path with the one at a, just
// before it: opaque, unstroked, of one colour and one seam.
export function joins(d, a, b) {
  return d[a + 5] === 0 && d[a + 4] >= 1 && d[b + 5] === 0 && d[b + 9] === d[a + 9] &&
         d[b + 1] === d[a + 1] && d[b + 2] === d[a + 2] && d[b + 3] === d[a + 3] &&
         d[b + 4] === d[a + 4];
}

function stringHash(h, text) {
  for (let k = 0; k < text.length; k++) h = Math.imul(h ^ text.charCodeAt(k), 16777619);
  return h;
}

function commandSet() {
  return {d: null, strings: null, n: 0, at: new Int32Array(0), hash: new Int32Array(0),
          box: new Float32Array(0), clip: new Int32Array(0)};
}

// Command j of c and command k of o say the same (texts compared as texts: each frame numbers
// its strings anew).
function sameContent(c, j, o, k) {
  const i = c.at[j], e = o.at[k], d = c.d, f = o.d, n = 2 + d[i + 1];
  if (d[i] !== f[e] || d[i + 1] !== f[e + 1]) return false;
  const op = d[i];
  for (let q = 0; q < n; q++) {
    const isString = (op === Op.Icon && q === 2) || (op === Op.Text && (q === 2 || q === 3));
    if (isString ? c.strings[d[i + q]] !== o.strings[f[e + q]] : d[i + q] !== f[e + q])
      return false;
  }
  return true;
}

// Command j of c and command k of o say the same, under the same clips.
function sameCommand(c, j, o, k) {
  if (!sameContent(c, j, o, k)) return false;
  for (let p = c.clip[j], q = o.clip[k]; p >= 0 || q >= 0; p = c.clip[p], q = o.clip[q])
    if (p < 0 || q < 0 || !sameContent(c, p, o, q)) return false;
  return true;
}

// The commands of the frames painted on one canvas, measuring texts with `measure`. `last` is
// the last painted frame's (see commandsOf), kept by the painter.
export function Regions(measure) {
  // Two sets of commands, this frame's and the last one's, kept and grown as lists grow.
  const sets = [commandSet(), commandSet()];
  // The last frame's commands by hash: heads[hash & mask] starts a chain through `chain`, in
  // order; and which of them this frame matched.
  let heads = new Int32Array(0), chain = new Int32Array(0), matched = new Uint8Array(0);
  let tiles = new Uint8Array(0), columns = 0, rows = 0;  // the changed tiles, row by row
  // The tiles a box covers, as first and last column and row (see tilesUnder).
  const span = new Int32Array(4);

  const regions = {
    last: null,

    // Where each command of d starts and ends, what identifies it (a hash of its numbers and
    // texts) and the box it may paint, in canvas pixels; into the set the last frame does not
    // hold.
    commandsOf(d, strings, from) {
      const u = new Uint32Array(d.buffer, d.byteOffset, d.length);
      let n = 0;
      for (let i = 0; i + 1 < d.length; i += 2 + d[i + 1]) n++;
      const c = sets[0] === regions.last ? sets[1] : sets[0];
      if (c.at.length < n) {
        const room = n * 2;
        c.at = new Int32Array(room);
        c.hash = new Int32Array(room);
        c.box = new Float32Array(room * 4);
        c.clip = new Int32Array(room);
      }
      c.d = d;
      c.strings = strings;
      c.n = n;
      // A command drawn under other clips paints other pixels, outside its clip's box too: it is
      // known by its clips as well (clip[j]: the push it is drawn under, or -1).
      const clips = [], clipHashes = [];
      for (let i = 0, j = 0; i + 1 < d.length; j++) {
        const op = d[i], a = i + 2, end = a + d[i + 1];
        let h = 2166136261 | 0;
        for (let k = i; k < end; k++) h = Math.imul(h ^ u[k], 16777619);
        let x0 = 0, y0 = 0, x1 = 0, y1 = 0, m = 2;
        switch (op) {
          case Op.Polygon: {
            x0 = y0 = Infinity; x1 = y1 = -Infinity;
            for (let p = 0, at = a + 10; p < d[a]; p++, at += 2) {
              x0 = Math.min(x0, d[at]); x1 = Math.max(x1, d[at]);
              y0 = Math.min(y0, d[at + 1]); y1 = Math.max(y1, d[at + 1]);
            }
            m += Math.abs(d[a + 5]);  // round joins reach out half the width; mitres are not used
            break;
          }
          case Op.Ring:
            m += Math.abs(d[a + 3]);
          // fall through: a ring's circle, as a disc's
          case Op.Disc:
            x0 = d[a] - d[a + 2]; x1 = d[a] + d[a + 2];
            y0 = d[a + 1] - d[a + 2]; y1 = d[a + 1] + d[a + 2];
            break;
          case Op.RoundRect:
            m += d[a + 9];
            x0 = d[a]; y0 = d[a + 1]; x1 = d[a] + d[a + 2]; y1 = d[a + 1] + d[a + 3];
            break;
          case Op.Icon:
            h = stringHash(h, strings[d[a]] || "");
            x0 = d[a + 1] - d[a + 3]; x1 = d[a + 1] + d[a + 3];
            y0 = d[a + 2] - d[a + 3]; y1 = d[a + 2] + d[a + 3];
            break;
          case Op.Text: {
            const text = strings[d[a]] || "", family = strings[d[a + 1]] || "";
            h = stringHash(stringHash(h, text), family);
            const size = d[a + 4];
            let w = measure(text, family, size);
            if (d[a + 15] > 0) w = Math.min(w, d[a + 15]);
            // Glyphs may reach past their advance (italics, wide fonts): half a size each way.
            w += size;
            x0 = d[a + 5] === TextAlign.Left ? d[a + 2] - size / 2
               : d[a + 5] === TextAlign.Right ? d[a + 2] - w + size / 2 : d[a + 2] - w / 2;
            x1 = x0 + w;
            y0 = d[a + 3] - size; y1 = d[a + 3] + size;
            m += d[a + 10];
            break;
          }
          case Op.ClipPush:
            x0 = d[a]; y0 = d[a + 1]; x1 = d[a] + d[a + 2]; y1 = d[a + 1] + d[a + 3];
            break;
          default:  // a clip's end paints nothing of its own
            x0 = x1 = y0 = y1 = NaN;
        }
        c.at[j] = i;
        c.clip[j] = clips.length ? clips[clips.length - 1] : -1;
        if (clips.length) h = Math.imul(h ^ clipHashes[clipHashes.length - 1], 16777619);
        c.hash[j] = h;
        if (op === Op.ClipPush) {
          clips.push(j);
          clipHashes.push(h);
        } else if (op === Op.ClipPop) {
          clips.pop();
          clipHashes.pop();
        }
        // A polygon filled in one path with the one before it (as the painter joins them) shows
        // their shared edge otherwise than each filled alone: which it is belongs to both.
        if (op === Op.Polygon && j > 0 && i !== from && d[c.at[j - 1]] === Op.Polygon &&
            joins(d, c.at[j - 1] + 2, a)) {
          c.hash[j] = Math.imul(c.hash[j] ^ 0x9e3779b9, 16777619);
          c.hash[j - 1] = Math.imul(c.hash[j - 1] ^ 0x85ebca6b, 16777619);
        }
        c.box[j * 4] = Math.min(x0, x1) - m; c.box[j * 4 + 1] = Math.min(y0, y1) - m;
        c.box[j * 4 + 2] = Math.max(x0, x1) + m; c.box[j * 4 + 3] = Math.max(y0, y1) + m;
        i = end;
      }
      return c;
    },

    // The rectangles frame `now` must paint again over the last one on a canvas of width x
    // height pixels, or null for the whole canvas.
    changed(now, width, height) {
      const last = regions.last;
      if (!last) return null;
      columns = Math.ceil(width / TILE);
      rows = Math.ceil(height / TILE);
      if (tiles.length !== columns * rows) tiles = new Uint8Array(columns * rows);
      else tiles.fill(0);
      // The last frame's commands by hash, each chain in order; matches only go forward, so what
      // is matched keeps its order.
      let size = 1;
      while (size < last.n * 2) size *= 2;
      if (heads.length !== size) heads = new Int32Array(size);
      heads.fill(-1);
      if (chain.length < last.n) {
        chain = new Int32Array(last.n * 2);
        matched = new Uint8Array(last.n * 2);
      }
      matched.fill(0, 0, last.n);
      const mask = size - 1;
      for (let k = last.n - 1; k >= 0; k--) {
        chain[k] = heads[last.hash[k] & mask];
        heads[last.hash[k] & mask] = k;
      }
      let after = -1, marked = 0;
      for (let j = 0; j < now.n; j++) {
        let found = -1, tried = 0;
        for (let q = heads[now.hash[j] & mask]; q >= 0 && tried < 4; q = chain[q]) {
          if (q <= after || last.hash[q] !== now.hash[j]) continue;
          tried++;
          if (sameCommand(now, j, last, q)) { found = q; break; }
        }
        if (found >= 0) {
          matched[found] = 1;
          after = found;
        } else {
          marked += markTiles(now.box, j);
        }
      }
      for (let k = 0; k < last.n; k++)
        if (!matched[k]) marked += markTiles(last.box, k);
      if (marked > MOST * columns * rows) return null;
      // Runs of changed tiles in each row, each run grown down while the next row has it too.
      const rects = [];
      let open = new Map();
      for (let r = 0; r < rows; r++) {
        const next = new Map();
        for (let col = 0; col < columns;) {
          if (!tiles[r * columns + col]) { col++; continue; }
          const start = col;
          while (col < columns && tiles[r * columns + col]) col++;
          const key = start * 65536 + col;
          let rect = open.get(key);
          if (rect) rect[3] = (r + 1) * TILE;
          else rects.push(rect = [start * TILE, r * TILE, col * TILE, (r + 1) * TILE]);
          next.set(key, rect);
        }
        open = next;
      }
      return rects;
    },

    // Whether command j's box (of c) meets a tile the last call of changed() marked.
    touches(c, j) {
      if (!tilesUnder(c.box, j)) return false;
      for (let r = span[2]; r <= span[3]; r++)
        for (let col = span[0]; col <= span[1]; col++)
          if (tiles[r * columns + col]) return true;
      return false;
    },

    // Whether the pixel at (x, y) lies in a tile the last call of changed() marked.
    changedAt(x, y) { return tiles[Math.floor(y / TILE) * columns + Math.floor(x / TILE)] === 1; },
  };

  // The tiles box j covers, as first and last column and row in span; false for an empty box.
  function tilesUnder(box, j) {
    const x0 = box[j * 4], y0 = box[j * 4 + 1], x1 = box[j * 4 + 2], y1 = box[j * 4 + 3];
    if (!(x1 > x0 && y1 > y0)) return false;
    span[0] = Math.max(0, Math.floor(x0 / TILE));
    span[1] = Math.min(columns - 1, Math.floor(x1 / TILE));
    span[2] = Math.max(0, Math.floor(y0 / TILE));
    span[3] = Math.min(rows - 1, Math.floor(y1 / TILE));
    return true;
  }

  // Marks the tiles under box j as changed; how many were not yet.
  function markTiles(box, j) {
    if (!tilesUnder(box, j)) return 0;
    let marked = 0;
    for (let r = span[2]; r <= span[3]; r++)
      for (let col = span[0]; col <= span[1]; col++)
        if (!tiles[r * columns + col]) { tiles[r * columns + col] = 1; marked++; }
    return marked;
  }

  return regions;
}
