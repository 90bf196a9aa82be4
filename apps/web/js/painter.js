// Paints the core's draw lists on `canvas`, and tells `tell` after each paint how many frames it
// has painted, what the paint took and how the frames were painted (see regionStats). It is handed
// messages: {d, strings} a list to paint, {size} the canvas's new pixels, {settle} frames have
// stopped coming, {check} the tests' comparison on or off. It runs in the painter's worker where
// the browser can hand a canvas to one (worker.js), so that painting, and the browser's
// rasterising of what is painted, run beside the game's frames instead of after them on the
// page's thread; and on the page's thread for the first frames and where no worker can paint. In
// a worker it measures texts on the canvas it paints: an offscreen canvas may resolve a font
// otherwise than the page's own canvases, and a text's box from another width would cut it. On
// the page's thread it is given the page's `measure`, which the core's labels have already asked
// of the same texts.
import {Op, TextAlign} from "./constants.js";
import {icons, roundRect} from "./icons.js";
import {joins, Regions} from "./regions.js";
import {Widths} from "./widths.js";

// Fewer leading polygons than this are painted directly, not from the still layer: a copy of the
// whole canvas costs about what a few dozen small fills do.
const LAYER_MIN_COMMANDS = 24;

// One closed polygon of a draw list command at a, added to the current path of `c`, always wound
// the same way: under the nonzero rule, two overlapping faces wound opposite ways in one path
// would cut a hole where they overlap.
function polygonPath(c, d, a) {
  const pts = d[a], at = a + 10;
  let area = 0;
  for (let p = 0, q = pts - 1; p < pts; q = p++)
    area += (d[at + q * 2] - d[at + p * 2]) * (d[at + q * 2 + 1] + d[at + p * 2 + 1]);
  c.moveTo(d[at], d[at + 1]);
  if (area >= 0) {
    for (let k = 1; k < pts; k++) c.lineTo(d[at + k * 2], d[at + k * 2 + 1]);
  } else {
    for (let k = pts - 1; k > 0; k--) c.lineTo(d[at + k * 2], d[at + k * 2 + 1]);
  }
  c.closePath();
}

// Where the leading run of polygons that d shares with the list in `other` (of `length` numbers)
// ends, as an index into d.
function sharedPolygons(d, other, length) {
  let i = 0;
  const n = Math.min(d.length, length);
  while (i + 1 < n && d[i] === Op.Polygon) {
    const end = i + 2 + d[i + 1];
    if (end > n) break;
    for (let k = i; k < end; k++)
      if (d[k] !== other[k]) return i;
    i = end;
  }
  return i;
}

// The browser may take a canvas's pixels back (a phone short of memory, a tab long hidden).
function lost(context) { return !!(context.isContextLost && context.isContextLost()); }

// One of the kind painted: the page's canvas copies an offscreen one's pixels a level off here
// and there.
function newCanvas() {
  return typeof document !== "undefined" ? document.createElement("canvas")
                                         : new OffscreenCanvas(1, 1);
}

export function Painter(canvas, tell, measure) {
  let ctx = canvas.getContext("2d", {alpha: false});
  // An opaque canvas shows black until it is painted: the page's own background instead, under
  // its loading text.
  ctx.fillStyle = "#e9efe2";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  measure = measure || Widths(ctx);
  const regions = Regions(measure);
  let frames = 0;

  // Colour texts by their 8-bit channels, made once: a frame asks for the same few hundred.
  const colourTexts = new Map();
  function rgba(d, i) {
    const r = Math.round(d[i] * 255), g = Math.round(d[i + 1] * 255),
          b = Math.round(d[i + 2] * 255), a = Math.round(d[i + 3] * 255);
    const key = ((r * 256 + g) * 256 + b) * 256 + a;
    let text = colourTexts.get(key);
    if (text === undefined) {
      if (colourTexts.size > 4096) colourTexts.clear();
      text = "rgba(" + r + "," + g + "," + b + "," + (a / 255).toFixed(3) + ")";
      colourTexts.set(key, text);
    }
    return text;
  }

  // The room's still layer: the leading polygons that two frames in a row drew alike (the walls,
  // the floor, the window and the furniture, up to the first thing that moves), painted once
  // into a canvas of their own and copied in whole each frame while they stay the same. The
  // swaying plants and bobbing bubbles in front are painted over it each frame; a moving camera
  // changes every polygon, and then nothing is kept until it stops.
  let layer = null, layerCtx = null;
  let layerData = new Float32Array(0);  // the commands the layer holds, as the list had them
  let previous = new Float32Array(0);  // a copy of the last painted frame's list (see draw)
  // A layer lost or given back blank holds nothing worth copying.
  const forgetLayer = () => { layerData = new Float32Array(0); };

  let kept = false;  // the canvas holds the last painted frame (a resize clears it)
  let lastFrom = 0;  // where the last painted frame's commands after the still layer began
  let unsettled = false;  // the canvas shows a frame painted in part
  // For the tests: each frame painted in part is then painted whole over itself and compared.
  let checkRegions = false;
  const regionStats = {whole: 0, partial: 0, unchanged: 0, settled: 0, mismatched: 0};

  function draw(d, strings) {
    const began = performance.now();
    let from = 0;
    if (layer && !lost(layerCtx) && layer.width === canvas.width &&
        layer.height === canvas.height && layerData.length > 0 &&
        sharedPolygons(d, layerData, layerData.length) === layerData.length) {
      from = layerData.length;
    } else {
      layerData = new Float32Array(0);
      const last = regions.last;
      const shared = last ? sharedPolygons(d, last.d, last.d.length) : 0;
      let commands = 0;
      for (let c = 0; c < shared && commands < LAYER_MIN_COMMANDS; c += 2 + d[c + 1]) commands++;
      if (commands >= LAYER_MIN_COMMANDS && !(layer && lost(layerCtx))) {
        if (!layer) {
          layer = newCanvas();
          layerCtx = layer.getContext("2d", {alpha: false});
          layer.addEventListener("contextlost", forgetLayer);
          layer.addEventListener("contextrestored", forgetLayer);
        }
        if (layer.width !== canvas.width) layer.width = canvas.width;
        if (layer.height !== canvas.height) layer.height = canvas.height;
        const main = ctx;
        ctx = layerCtx;
        paint(d, strings, 0, shared, true);
        ctx = main;
        layerData = d.slice(0, shared);
        from = shared;
      }
    }
    const now = regions.commandsOf(d, strings, from);
    const region = !kept || lost(ctx) ? null : regions.changed(now, canvas.width, canvas.height);
    if (previous.length < d.length) previous = new Float32Array(d.length * 2);
    previous.set(d);
    // d is the core's memory, which the next frame overwrites: the copy is what is kept.
    now.d = previous.subarray(0, d.length);
    regions.last = now;
    lastFrom = from;
    if (region && region.length === 0) {
      regionStats.unchanged++;
    } else {
      if (region) {
        paintIn(region, d, strings, from, now);
        regionStats.partial++;
        // The check ends by painting the frame whole.
        unsettled = !checkRegions;
        if (checkRegions) compareWithWhole(region, d, strings, from);
      } else {
        paintFrom(d, strings, from, null);
        regionStats.whole++;
        unsettled = false;
      }
      kept = true;
    }
    frames++;
    told(performance.now() - began);
  }

  // The frame on ctx: the still layer's copy, then the commands after it (all of them without
  // one, over the wall colour). Given `only` (this frame's commands), what lies wholly outside
  // the changed tiles is skipped.
  function paintFrom(d, strings, from, only) {
    if (from > 0) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.drawImage(layer, 0, 0);
    }
    paint(d, strings, from, d.length, from === 0, only);
  }

  // Paints the frame again under the clip of `region`, as draw() does; given `only`, skipping
  // what lies wholly outside the changed tiles.
  function paintIn(region, d, strings, from, only) {
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    for (const r of region) ctx.rect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
    ctx.clip();
    paintFrom(d, strings, from, only);
    ctx.restore();
  }

  // The canvas as painted in part, against the same frame painted whole on it (another canvas
  // may resolve fonts differently), which it then shows, so that the next frame is painted in
  // part over a whole one. Outside the changed tiles the two must be the same pixels: a pixel
  // there that differs was left unpainted (a trail, a stale piece). Inside, the rasteriser
  // smooths edges near a clip's border otherwise than without one, so there the part is held
  // to the same frame painted under the same clip without skipping anything: a pixel that
  // differs belongs to something skipped by mistake.
  function compareWithWhole(region, d, strings, from) {
    const w = canvas.width, h = canvas.height;
    const shown = ctx.getImageData(0, 0, w, h).data;
    paintIn(region, d, strings, from, null);
    const unskipped = ctx.getImageData(0, 0, w, h).data;
    paintFrom(d, strings, from, null);
    const whole = ctx.getImageData(0, 0, w, h).data;
    for (let y = 0, k = 0; y < h; y++) {
      for (let x = 0; x < w; x++, k += 4) {
        const against = regions.changedAt(x, y) ? unskipped : whole;
        if (against[k] !== shown[k] || against[k + 1] !== shown[k + 1] ||
            against[k + 2] !== shown[k + 2]) {
          regionStats.mismatched++;
          return;
        }
      }
    }
  }

  // Once frames stop coming, the last one is painted whole, so a screen at rest is always the
  // same picture, whichever parts of it were last painted again.
  function settle() {
    if (!unsettled || !kept || lost(ctx)) return;
    // A layer lost since then cannot be copied: the picture stays as painted.
    if (lastFrom > 0 && (layerData.length !== lastFrom || lost(layerCtx))) return;
    unsettled = false;
    const began = performance.now();
    paintFrom(regions.last.d, regions.last.strings, lastFrom, null);
    regionStats.settled++;
    told(performance.now() - began);
  }

  // Paints the commands of d from index i up to n on ctx, over the room's wall colour when asked.
  function paint(d, strings, i, n, ground, only) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    // Every paint starts from the same state, whatever the last one left: a part painted again
    // must come out as it did whole (a hairline's mitred corner reaches past its polygon).
    ctx.lineJoin = "round";
    ctx.lineCap = "round";
    ctx.setLineDash([]);
    if (ground) {
      ctx.fillStyle = "#e8dcc6";  // the room's wall, should anything ever show past it
      ctx.fillRect(0, 0, canvas.width, canvas.height);
    }
    // The fill last given to the context; anything else that sets one forgets it.
    let lastFill = null;
    let j = 0;  // the command's number in `only`
    while (i + 1 < n) {
      const op = d[i];
      let count = d[i + 1], a = i + 2;
      if (only) while (j < only.n && only.at[j] < i) j++;
      if (only && op !== Op.ClipPush && op !== Op.ClipPop) {
        // A run of polygons filled as one is kept or skipped whole.
        let runEnd = j, touched = regions.touches(only, j);
        if (op === Op.Polygon)
          while (runEnd + 1 < only.n && only.at[runEnd + 1] < n &&
                 d[only.at[runEnd + 1]] === Op.Polygon &&
                 joins(d, only.at[runEnd] + 2, only.at[runEnd + 1] + 2)) {
            runEnd++;
            touched = touched || regions.touches(only, runEnd);
          }
        if (!touched) {
          j = runEnd + 1;
          i = j < only.n ? only.at[j] : n;
          continue;
        }
      }
      if (op !== Op.Polygon) lastFill = null;
      switch (op) {
        case Op.Polygon: {
          ctx.beginPath();
          polygonPath(ctx, d, a);
          // Neighbouring opaque faces of one colour (a pot's sides, a shelf's planks) are filled
          // as one path: the same pixels for a fraction of the fills and strokes.
          if (d[a + 5] === 0 && d[a + 4] >= 1) {
            for (;;) {
              const next = a + count;
              if (next + 1 >= n || d[next] !== Op.Polygon) break;
              const b = next + 2;
              if (!joins(d, a, b)) break;
              polygonPath(ctx, d, b);
              i = next;
              count = d[next + 1];
              a = b;
            }
          }
          const fill = rgba(d, a + 1);
          if (fill !== lastFill) { ctx.fillStyle = fill; lastFill = fill; }
          ctx.fill();
          if (d[a + 5] > 0) {
            ctx.lineWidth = d[a + 5]; ctx.lineJoin = "round"; ctx.strokeStyle = rgba(d, a + 6);
            ctx.stroke();
          } else if (d[a + 5] < 0) {
            // Dashed: what could be built here.
            const w = -d[a + 5];
            ctx.lineWidth = w; ctx.lineJoin = "round"; ctx.strokeStyle = rgba(d, a + 6);
            ctx.setLineDash([w * 2.5, w * 2]);
            ctx.stroke();
            ctx.setLineDash([]);
          } else if (d[a + 9] > 0) {
            // Hairline in the fill colour closes the seams between a solid's faces (kSeam).
            ctx.lineWidth = 1; ctx.strokeStyle = fill; ctx.stroke();
          }
          break;
        }
        case Op.Disc: {
          ctx.fillStyle = rgba(d, a + 3);
          ctx.beginPath();
          if (d[a + 7] >= 1) {
            ctx.arc(d[a], d[a + 1], d[a + 2], 0, Math.PI * 2);
          } else if (d[a + 7] > 0) {
            ctx.moveTo(d[a], d[a + 1]);
            ctx.arc(d[a], d[a + 1], d[a + 2], -Math.PI / 2, -Math.PI / 2 + Math.PI * 2 * d[a + 7]);
            ctx.closePath();
          }
          ctx.fill();
          break;
        }
        case Op.Ring: {
          if (d[a + 8] <= 0) break;
          ctx.strokeStyle = rgba(d, a + 4);
          const rw = d[a + 3];
          ctx.lineWidth = Math.abs(rw);
          ctx.lineCap = "round";
          if (rw < 0) ctx.setLineDash([-rw * 1.6, -rw * 1.4]);
          ctx.beginPath();
          ctx.arc(d[a], d[a + 1], d[a + 2], -Math.PI / 2,
                  -Math.PI / 2 + Math.PI * 2 * Math.min(1, d[a + 8]));
          ctx.stroke();
          if (rw < 0) ctx.setLineDash([]);
          break;
        }
        case Op.RoundRect: {
          roundRect(ctx, d[a], d[a + 1], d[a + 2], d[a + 3], d[a + 4]);
          ctx.fillStyle = rgba(d, a + 5);
          ctx.fill();
          if (d[a + 9] > 0) {
            ctx.lineWidth = d[a + 9]; ctx.strokeStyle = rgba(d, a + 10); ctx.stroke();
          }
          break;
        }
        case Op.Icon: {
          const icon = icons[strings[d[a]]];
          ctx.fillStyle = rgba(d, a + 4);
          if (icon) icon(ctx, d[a + 1], d[a + 2], d[a + 3]);
          break;
        }
        case Op.Text: {
          const text = strings[d[a]], family = strings[d[a + 1]] || "sans-serif";
          const size = d[a + 4];
          ctx.font = "600 " + size.toFixed(1) + "px " + family;
          ctx.textAlign = d[a + 5] === TextAlign.Left ? "left"
                        : d[a + 5] === TextAlign.Right ? "right" : "center";
          ctx.textBaseline = "middle";
          // The core fitted the line to its box; a font wider than it measured is squeezed.
          const max = d[a + 15] > 0 ? d[a + 15] : undefined;
          if (d[a + 10] > 0) {
            ctx.lineWidth = d[a + 10] * 2; ctx.lineJoin = "round";
            ctx.strokeStyle = rgba(d, a + 11);
            ctx.strokeText(text, d[a + 2], d[a + 3], max);
          }
          ctx.fillStyle = rgba(d, a + 6);
          ctx.fillText(text, d[a + 2], d[a + 3], max);
          break;
        }
        case Op.ClipPush:
          ctx.save();
          ctx.beginPath();
          ctx.rect(d[a], d[a + 1], d[a + 2], d[a + 3]);
          ctx.clip();
          break;
        case Op.ClipPop:
          ctx.restore();
          break;
      }
      i = a + count;
    }
  }

  function told(ms) { tell({frames, ms, regions: regionStats}); }

  // Given back, the canvas is blank, and so may the layer be: a room standing still would never
  // paint them again, so the page asks the core for a frame.
  if (canvas.addEventListener) {
    canvas.addEventListener("contextrestored", () => {
      forgetLayer();
      kept = false;
      tell({restored: true});
    });
  }

  return (m) => {
    if (m.d) {
      try {
        draw(m.d, m.strings);
      } catch (e) {
        // A paint that failed part way leaves the canvas's clips and picture unknown: the next
        // frame is painted whole on a canvas set back, and this one is told of all the same, or
        // the page would wait for it for good before handing the worker another.
        canvas.width = canvas.width;
        kept = unsettled = false;
        forgetLayer();
        frames++;
        told(0);
        throw e;
      }
    } else if (m.size) {
      if (canvas.width !== m.size[0] || canvas.height !== m.size[1]) kept = false;
      if (canvas.width !== m.size[0]) canvas.width = m.size[0];
      if (canvas.height !== m.size[1]) canvas.height = m.size[1];
    } else if (m.settle) {
      settle();
    } else if ("check" in m) {
      checkRegions = m.check;
      // The browser may move a canvas that is read back to another rasteriser, a level off here
      // and there: read once, and the next frame painted whole, before comparing.
      if (checkRegions) {
        ctx.getImageData(0, 0, 1, 1);
        kept = false;
      }
    }
  };
}
