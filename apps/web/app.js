// The page around the game core: the canvas it draws on, the events it hears, and the browser
// services it calls (storage lives in the core's web store). The core sees device pixels.
"use strict";

var Module = {
  instantiateWasm: function (imports, done) { return Leafnook.instantiate(imports, done); },
  onRuntimeInitialized: function () { Leafnook.start(); },
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
};


// Text widths, measured once per font and text at 100 px on `context`: the core fits its labels
// by them, and the painter sizes what a text may cover.
function Widths(context) {
  var widths = new Map();
  return function (text, family, size) {
    var key = family + "\u0000" + text;
    var w = widths.get(key);
    if (w === undefined) {
      context.font = "600 100px " + (family || "sans-serif");
      w = context.measureText(text).width;
      if (widths.size > 4000) widths.clear();
      widths.set(key, w);
    }
    return w * size / 100;
  };
}

// Paints the core's draw lists on `canvas`, and tells `tell` after each paint how many frames it
// has painted, what the paint took and how the frames were painted (see regionStats). It is handed
// messages: {d, strings} a list to paint, {size} the canvas's new pixels, {settle} frames have
// stopped coming, {check} the tests' comparison on or off. It names nothing outside itself and
// Widths: where the browser allows, both run in a worker of their own with the canvas handed to
// it, so that painting, and the browser's rasterising of what is painted, run beside the game's
// frames instead of after them on the page's thread. On the page's thread it measures with the
// page's `measure`, which the core's labels have already asked of the same texts.
function Painter(canvas, tell, measure) {
  "use strict";
  // Draw list opcodes: DrawList::Op in src/platform/render.hpp, where each command's fields are
  // laid out.
  var Op = Object.freeze({
    POLYGON: 1,
    DISC: 2,
    RING: 3,
    ROUND_RECT: 4,
    ICON: 5,
    TEXT: 6,
    CLIP_PUSH: 7,
    CLIP_POP: 8,
  });

  // A Text command's align field, as Align() in src/platform/render.cpp writes it.
  var TextAlign = Object.freeze({LEFT: 0, CENTRE: 1, RIGHT: 2});

  // One of the kind painted: the page's canvas copies an offscreen one's pixels a level off here
  // and there.
  function newCanvas() {
    return typeof document !== "undefined" ? document.createElement("canvas")
                                           : new OffscreenCanvas(1, 1);
  }
  var ctx = canvas.getContext("2d", {alpha: false});
  // An opaque canvas shows black until it is painted: the page's own background instead, under
  // its loading text.
  ctx.fillStyle = "#e9efe2";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  // In a worker, measured on the canvas painted: an offscreen canvas may resolve a font otherwise
  // than the page's own canvases, and a text's box from another width would cut it.
  measure = measure || Widths(ctx);
  var frames = 0;

  // Colour texts by their 8-bit channels, made once: a frame asks for the same few hundred.
  var colourTexts = new Map();
  function rgba(d, i) {
    var r = Math.round(d[i] * 255), g = Math.round(d[i + 1] * 255),
        b = Math.round(d[i + 2] * 255), a = Math.round(d[i + 3] * 255);
    var key = ((r * 256 + g) * 256 + b) * 256 + a;
    var text = colourTexts.get(key);
    if (text === undefined) {
      if (colourTexts.size > 4096) colourTexts.clear();
      text = "rgba(" + r + "," + g + "," + b + "," + (a / 255).toFixed(3) + ")";
      colourTexts.set(key, text);
    }
    return text;
  }

  // One closed polygon of a draw list command at a, added to the current path, always wound the
  // same way: under the nonzero rule, two overlapping faces wound opposite ways in one path would
  // cut a hole where they overlap.
  function polygonPath(d, a) {
    var pts = d[a], at = a + 10, area = 0, k;
    for (var p = 0, q = pts - 1; p < pts; q = p++)
      area += (d[at + q * 2] - d[at + p * 2]) * (d[at + q * 2 + 1] + d[at + p * 2 + 1]);
    ctx.moveTo(d[at], d[at + 1]);
    if (area >= 0) {
      for (k = 1; k < pts; k++) ctx.lineTo(d[at + k * 2], d[at + k * 2 + 1]);
    } else {
      for (k = pts - 1; k > 0; k--) ctx.lineTo(d[at + k * 2], d[at + k * 2 + 1]);
    }
    ctx.closePath();
  }

  function roundRect(x, y, w, h, r) {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  function drawHand(x, y, s, side) {
    ctx.save();
    ctx.translate(x, y);
    ctx.scale(side, 1);
    var u = s / 100;
    // The finger, three knuckles and the palm; each outlined, then filled over the last one's
    // outline so the parts read as one hand.
    var parts = [[-50, -50, 20, 62, 10], [-30, -12, 16, 30, 8], [-14, -6, 16, 28, 8],
                 [2, 0, 16, 24, 8], [-50, 4, 72, 46, 18]];
    ctx.lineWidth = 10 * u;
    ctx.lineJoin = "round";
    ctx.strokeStyle = "rgba(45,55,40,0.9)";
    for (var i = 0; i < parts.length; i++) {
      var p = parts[i];
      roundRect(p[0] * u, p[1] * u, p[2] * u, p[3] * u, p[4] * u);
      ctx.stroke();
    }
    for (var k = 0; k < parts.length; k++) {
      var q = parts[k];
      roundRect(q[0] * u, q[1] * u, q[2] * u, q[3] * u, q[4] * u);
      ctx.fill();
    }
    ctx.restore();
  }

  // A speaker with waves (on) or a cross (off).
  function speaker(x, y, s, on) {
    ctx.beginPath();
    ctx.moveTo(x - s * 0.42, y - s * 0.12); ctx.lineTo(x - s * 0.22, y - s * 0.12);
    ctx.lineTo(x, y - s * 0.34); ctx.lineTo(x, y + s * 0.34); ctx.lineTo(x - s * 0.22, y + s * 0.12);
    ctx.lineTo(x - s * 0.42, y + s * 0.12); ctx.closePath(); ctx.fill();
    ctx.lineWidth = s * 0.08; ctx.lineCap = "round"; ctx.strokeStyle = ctx.fillStyle;
    ctx.beginPath();
    if (on) {
      ctx.arc(x + s * 0.05, y, s * 0.18, -0.9, 0.9);
      ctx.moveTo(x + s * 0.05 + Math.cos(-0.9) * s * 0.34, y + Math.sin(-0.9) * s * 0.34);
      ctx.arc(x + s * 0.05, y, s * 0.34, -0.9, 0.9);
    } else {
      ctx.moveTo(x + s * 0.12, y - s * 0.14); ctx.lineTo(x + s * 0.4, y + s * 0.14);
      ctx.moveTo(x + s * 0.4, y - s * 0.14); ctx.lineTo(x + s * 0.12, y + s * 0.14);
    }
    ctx.stroke();
  }

  // A phone with shake marks (on) or crossed out (off).
  function phone(x, y, s, on) {
    roundRect(x - s * 0.16, y - s * 0.3, s * 0.32, s * 0.6, s * 0.06); ctx.fill();
    ctx.lineWidth = s * 0.07; ctx.lineCap = "round"; ctx.strokeStyle = ctx.fillStyle;
    ctx.beginPath();
    if (on) {
      for (var side = -1; side <= 1; side += 2) {
        ctx.moveTo(x + side * s * 0.28, y - s * 0.16); ctx.lineTo(x + side * s * 0.28, y + s * 0.16);
        ctx.moveTo(x + side * s * 0.4, y - s * 0.1); ctx.lineTo(x + side * s * 0.4, y + s * 0.1);
      }
    } else {
      ctx.moveTo(x - s * 0.36, y - s * 0.36); ctx.lineTo(x + s * 0.36, y + s * 0.36);
    }
    ctx.stroke();
  }

  // Vector icons, drawn in a box of `s` around (x, y).
  var icons = {
    coin: function (x, y, s) {
      ctx.beginPath(); ctx.arc(x, y, s * 0.45, 0, 7); ctx.fill();
      ctx.fillStyle = "rgba(255,255,255,.45)";
      ctx.beginPath(); ctx.arc(x - s * 0.12, y - s * 0.12, s * 0.15, 0, 7); ctx.fill();
    },
    heart: function (x, y, s) {
      var k = s * 0.5;
      ctx.beginPath();
      ctx.moveTo(x, y + k * 0.8);
      ctx.bezierCurveTo(x - k * 1.2, y, x - k * 0.8, y - k * 1.0, x, y - k * 0.4);
      ctx.bezierCurveTo(x + k * 0.8, y - k * 1.0, x + k * 1.2, y, x, y + k * 0.8);
      ctx.fill();
    },
    leaf: function (x, y, s) {
      ctx.beginPath();
      ctx.moveTo(x, y + s * 0.45);
      ctx.quadraticCurveTo(x - s * 0.5, y - s * 0.1, x, y - s * 0.45);
      ctx.quadraticCurveTo(x + s * 0.5, y - s * 0.1, x, y + s * 0.45);
      ctx.fill();
    },
    lock: function (x, y, s) {
      roundRect(x - s * 0.3, y - s * 0.05, s * 0.6, s * 0.45, s * 0.08); ctx.fill();
      ctx.lineWidth = s * 0.1; ctx.strokeStyle = ctx.fillStyle;
      ctx.beginPath(); ctx.arc(x, y - s * 0.05, s * 0.2, Math.PI, 0); ctx.stroke();
    },
    pot: function (x, y, s) {
      ctx.beginPath();
      ctx.moveTo(x - s * 0.4, y - s * 0.2); ctx.lineTo(x + s * 0.4, y - s * 0.2);
      ctx.lineTo(x + s * 0.28, y + s * 0.42); ctx.lineTo(x - s * 0.28, y + s * 0.42);
      ctx.closePath(); ctx.fill();
      roundRect(x - s * 0.46, y - s * 0.36, s * 0.92, s * 0.18, s * 0.05); ctx.fill();
    },
    plus: function (x, y, s) {
      ctx.fillRect(x - s * 0.08, y - s * 0.35, s * 0.16, s * 0.7);
      ctx.fillRect(x - s * 0.35, y - s * 0.08, s * 0.7, s * 0.16);
    },
    close: function (x, y, s) {
      ctx.lineWidth = s * 0.14; ctx.lineCap = "round"; ctx.strokeStyle = ctx.fillStyle;
      ctx.beginPath();
      ctx.moveTo(x - s * 0.28, y - s * 0.28); ctx.lineTo(x + s * 0.28, y + s * 0.28);
      ctx.moveTo(x + s * 0.28, y - s * 0.28); ctx.lineTo(x - s * 0.28, y + s * 0.28);
      ctx.stroke();
    },
    check: function (x, y, s) {
      ctx.lineWidth = s * 0.14; ctx.lineCap = "round"; ctx.lineJoin = "round";
      ctx.strokeStyle = ctx.fillStyle;
      ctx.beginPath();
      ctx.moveTo(x - s * 0.3, y); ctx.lineTo(x - s * 0.08, y + s * 0.25);
      ctx.lineTo(x + s * 0.32, y - s * 0.25);
      ctx.stroke();
    },
    play: function (x, y, s) {
      ctx.beginPath();
      ctx.moveTo(x - s * 0.25, y - s * 0.32); ctx.lineTo(x + s * 0.35, y);
      ctx.lineTo(x - s * 0.25, y + s * 0.32); ctx.closePath(); ctx.fill();
    },
    // The tutorial's hand: the index finger points up, its tip at the box's top-left corner
    // (top-right for "hand-left"), outlined so it reads over any background.
    hand: function (x, y, s) { drawHand(x, y, s, 1); },
    "hand-left": function (x, y, s) { drawHand(x, y, s, -1); },
    gear: function (x, y, s) {
      ctx.beginPath();
      for (var i = 0; i < 16; i++) {
        var a = i * Math.PI / 8, r = i % 2 ? s * 0.34 : s * 0.45;
        ctx.lineTo(x + Math.cos(a) * r, y + Math.sin(a) * r);
      }
      ctx.closePath(); ctx.fill();
      ctx.save(); ctx.fillStyle = "rgba(255,255,255,0.95)";
      ctx.beginPath(); ctx.arc(x, y, s * 0.15, 0, 7); ctx.fill(); ctx.restore();
    },
    "sound-on": function (x, y, s) { speaker(x, y, s, true); },
    "sound-off": function (x, y, s) { speaker(x, y, s, false); },
    "vibro-on": function (x, y, s) { phone(x, y, s, true); },
    "vibro-off": function (x, y, s) { phone(x, y, s, false); },
    sparkle: function (x, y, s) {
      ctx.beginPath();
      for (var i = 0; i < 8; i++) {
        var r = i % 2 ? s * 0.12 : s * 0.45, a = i * Math.PI / 4;
        ctx.lineTo(x + Math.cos(a) * r, y + Math.sin(a) * r);
      }
      ctx.closePath(); ctx.fill();
    },
    clock: function (x, y, s) {
      ctx.lineWidth = s * 0.1; ctx.strokeStyle = ctx.fillStyle;
      ctx.beginPath(); ctx.arc(x, y, s * 0.4, 0, 7); ctx.stroke();
      ctx.beginPath(); ctx.moveTo(x, y - s * 0.25); ctx.lineTo(x, y); ctx.lineTo(x + s * 0.2, y);
      ctx.stroke();
    },
    star: function (x, y, s) {
      ctx.beginPath();
      for (var i = 0; i < 10; i++) {
        var r = i % 2 ? s * 0.2 : s * 0.45, a = -Math.PI / 2 + i * Math.PI / 5;
        ctx.lineTo(x + Math.cos(a) * r, y + Math.sin(a) * r);
      }
      ctx.closePath(); ctx.fill();
    },
    shelf: function (x, y, s) {
      icons.pot(x + s * 0.16, y - s * 0.17, s * 0.34);
      ctx.fillRect(x - s * 0.34, y - s * 0.38, s * 0.1, s * 0.36);
      ctx.fillRect(x - s * 0.2, y - s * 0.32, s * 0.1, s * 0.3);
      roundRect(x - s * 0.45, y - s * 0.02, s * 0.9, s * 0.12, s * 0.04); ctx.fill();
      ctx.beginPath();
      for (var i = -1; i <= 1; i += 2) {
        ctx.moveTo(x + i * s * 0.34, y + s * 0.1); ctx.lineTo(x + i * s * 0.18, y + s * 0.1);
        ctx.lineTo(x + i * s * 0.34, y + s * 0.3); ctx.closePath();
      }
      ctx.fill();
    },
    rack: function (x, y, s) {
      // Inside the frame's openings the even-odd rule fills again, so the books stand in them.
      ctx.beginPath();
      ctx.rect(x - s * 0.34, y - s * 0.44, s * 0.68, s * 0.8);
      for (var i = 0; i < 3; i++) {
        ctx.rect(x - s * 0.26, y - s * 0.37 + i * s * 0.245, s * 0.52, s * 0.175);
      }
      ctx.rect(x - s * 0.22, y - s * 0.34, s * 0.07, s * 0.145);
      ctx.rect(x - s * 0.13, y - s * 0.31, s * 0.07, s * 0.115);
      ctx.rect(x - s * 0.04, y - s * 0.33, s * 0.07, s * 0.135);
      ctx.rect(x + s * 0.06, y + s * 0.15, s * 0.07, s * 0.135);
      ctx.rect(x + s * 0.15, y + s * 0.13, s * 0.07, s * 0.155);
      ctx.rect(x - s * 0.34, y + s * 0.36, s * 0.09, s * 0.08);
      ctx.rect(x + s * 0.25, y + s * 0.36, s * 0.09, s * 0.08);
      ctx.fill("evenodd");
    },
    stand: function (x, y, s) {
      // Two offset ellipses joined by a band give the round top its thickness.
      ctx.beginPath(); ctx.ellipse(x, y - s * 0.27, s * 0.44, s * 0.11, 0, 0, 7); ctx.fill();
      ctx.fillRect(x - s * 0.44, y - s * 0.27, s * 0.88, s * 0.07);
      ctx.beginPath(); ctx.ellipse(x, y - s * 0.2, s * 0.44, s * 0.11, 0, 0, 7); ctx.fill();
      ctx.fillRect(x - s * 0.06, y - s * 0.2, s * 0.12, s * 0.56);
      ctx.beginPath();
      ctx.moveTo(x - s * 0.3, y + s * 0.42);
      ctx.quadraticCurveTo(x, y + s * 0.2, x + s * 0.3, y + s * 0.42);
      ctx.fill();
    },
    pendant: function (x, y, s) {
      ctx.lineWidth = s * 0.06; ctx.lineCap = "round"; ctx.lineJoin = "round";
      ctx.strokeStyle = ctx.fillStyle;
      ctx.beginPath();
      ctx.arc(x, y - s * 0.39, s * 0.05, 0, 7);
      ctx.moveTo(x - s * 0.3, y); ctx.lineTo(x, y - s * 0.33); ctx.lineTo(x + s * 0.3, y);
      ctx.stroke();
      ctx.beginPath(); ctx.arc(x, y, s * 0.36, 0, Math.PI); ctx.fill();
      roundRect(x - s * 0.42, y - s * 0.04, s * 0.84, s * 0.1, s * 0.04); ctx.fill();
    },
    sunbeam: function (x, y, s) {
      ctx.beginPath(); ctx.arc(x, y, s * 0.22, 0, 7); ctx.fill();
      ctx.lineWidth = s * 0.09; ctx.lineCap = "round"; ctx.strokeStyle = ctx.fillStyle;
      ctx.beginPath();
      for (var i = 0; i < 8; i++) {
        var c = Math.cos(i * Math.PI / 4), n = Math.sin(i * Math.PI / 4);
        ctx.moveTo(x + c * s * 0.32, y + n * s * 0.32);
        ctx.lineTo(x + c * s * 0.42, y + n * s * 0.42);
      }
      ctx.stroke();
    },
    chest: function (x, y, s) {
      ctx.beginPath();
      ctx.moveTo(x - s * 0.42, y - s * 0.09); ctx.lineTo(x - s * 0.42, y - s * 0.2);
      ctx.bezierCurveTo(x - s * 0.42, y - s * 0.42, x + s * 0.42, y - s * 0.42,
                        x + s * 0.42, y - s * 0.2);
      ctx.lineTo(x + s * 0.42, y - s * 0.09); ctx.closePath();
      ctx.rect(x - s * 0.42, y - s * 0.04, s * 0.84, s * 0.42);
      // The clasp's surround is cut from the lid and the box apart, so the gap between them stays
      // open around the clasp that bridges it.
      ctx.rect(x - s * 0.12, y - s * 0.2, s * 0.24, s * 0.11);
      ctx.rect(x - s * 0.12, y - s * 0.04, s * 0.24, s * 0.15);
      ctx.rect(x - s * 0.07, y - s * 0.15, s * 0.14, s * 0.21);
      ctx.fill("evenodd");
    },
    build: function (x, y, s) {
      // Drawn upright in units of s, then leant so the head sits top right.
      ctx.save();
      ctx.translate(x - s * 0.05, y); ctx.rotate(Math.PI / 4); ctx.scale(s, s);
      roundRect(-0.065, -0.22, 0.13, 0.68, 0.065); ctx.fill();
      ctx.beginPath();
      ctx.moveTo(0.26, -0.42); ctx.lineTo(0.26, -0.14);
      ctx.lineTo(0.08, -0.14); ctx.lineTo(0.08, -0.18); ctx.lineTo(-0.1, -0.18);
      ctx.quadraticCurveTo(-0.22, -0.2, -0.32, -0.12);
      ctx.quadraticCurveTo(-0.28, -0.36, -0.1, -0.36);
      ctx.lineTo(0.08, -0.36); ctx.lineTo(0.08, -0.42); ctx.closePath(); ctx.fill();
      ctx.restore();
    },
  };

  // The room's still layer: the leading polygons that two frames in a row drew alike (the walls,
  // the floor, the window and the furniture, up to the first thing that moves), painted once
  // into a canvas of their own and copied in whole each frame while they stay the same. The
  // swaying plants and bobbing bubbles in front are painted over it each frame; a moving camera
  // changes every polygon, and then nothing is kept until it stops.
  var layer = null, layerCtx = null;
  var layerData = new Float32Array(0);  // the commands the layer holds, as the list had them
  var previous = new Float32Array(0);  // a copy of the last painted frame's list (see draw)
  // Fewer leading polygons than this are painted directly: a copy of the whole canvas costs
  // about what a few dozen small fills do.
  var LAYER_MIN_COMMANDS = 24;

  // Where the leading run of polygons that d shares with the list in `other` (of `length`
  // numbers) ends, as an index into d.
  function sharedPolygons(d, other, length) {
    var i = 0, n = Math.min(d.length, length);
    while (i + 1 < n && d[i] === Op.POLYGON) {
      var end = i + 2 + d[i + 1];
      if (end > n) break;
      for (var k = i; k < end; k++)
        if (d[k] !== other[k]) return i;
      i = end;
    }
    return i;
  }

  // The browser may take a canvas's pixels back (a phone short of memory, a tab long hidden): a
  // layer lost or given back blank holds nothing worth copying.
  function forgetLayer() { layerData = new Float32Array(0); }
  function lost(context) { return !!(context.isContextLost && context.isContextLost()); }

  // What changed on the canvas since the last paint. Each command is known by its content and
  // its extent; the commands of this frame and the last are matched in order, and only where an
  // unmatched one lies (this frame's or the last's) is painted again, over what the canvas kept:
  // a bobbing bubble repaints its own square, not the room. A pixel outside every such place is
  // painted by the same commands in the same order as before, so it is left as it is. Extents
  // are counted in tiles; a frame that changes most of the canvas is painted whole. Tiles of 32
  // pixels repaint less around a small change than 64 did, for more rectangles in the clip: the
  // planted room showed about a sixth more frames at a 4x slowdown (16 was no better again).
  var TILE = 32, MOST = 0.6;
  var kept = false;  // the canvas holds the last painted frame (a resize clears it)
  var lastCommands = null;  // the last painted frame's (see commandsOf)
  // Two sets of commands, this frame's and the last one's, kept and grown as lists grow.
  var commandSets = [commandSet(), commandSet()];
  // The last frame's commands by hash: heads[hash & mask] starts a chain through `chain`, in
  // order; and which of them this frame matched.
  var heads = new Int32Array(0), chain = new Int32Array(0), matched = new Uint8Array(0);
  var lastFrom = 0;         // where its commands after the still layer began
  var unsettled = false;    // the canvas shows a frame painted in part
  var tiles = new Uint8Array(0), columns = 0, rows = 0;  // the changed tiles, row by row
  // For the tests: each frame painted in part is then painted whole over itself and compared.
  var checkRegions = false;
  var regionStats = {whole: 0, partial: 0, unchanged: 0, settled: 0, mismatched: 0};

  function stringHash(h, text) {
    for (var k = 0; k < text.length; k++) h = Math.imul(h ^ text.charCodeAt(k), 16777619);
    return h;
  }

  function commandSet() {
    return {d: null, strings: null, n: 0, at: new Int32Array(0), hash: new Int32Array(0),
            box: new Float32Array(0), clip: new Int32Array(0)};
  }

  // Where each command of d starts and ends, what identifies it (a hash of its numbers and
  // texts) and the box it may paint, in canvas pixels; into the set the last frame does not hold.
  function commandsOf(d, strings, from) {
    var u = new Uint32Array(d.buffer, d.byteOffset, d.length);
    var n = 0;
    for (var i = 0; i + 1 < d.length; i += 2 + d[i + 1]) n++;
    var c = commandSets[0] === lastCommands ? commandSets[1] : commandSets[0];
    if (c.at.length < n) {
      var room = n * 2;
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
    var clips = [], clipHashes = [];
    var j = 0;
    for (var i = 0; i + 1 < d.length; j++) {
      var op = d[i], a = i + 2, end = a + d[i + 1];
      var h = 2166136261 | 0;
      for (var k = i; k < end; k++) h = Math.imul(h ^ u[k], 16777619);
      var x0 = 0, y0 = 0, x1 = 0, y1 = 0, m = 2;
      switch (op) {
        case Op.POLYGON: {
          x0 = y0 = Infinity; x1 = y1 = -Infinity;
          for (var p = 0, at = a + 10; p < d[a]; p++, at += 2) {
            x0 = Math.min(x0, d[at]); x1 = Math.max(x1, d[at]);
            y0 = Math.min(y0, d[at + 1]); y1 = Math.max(y1, d[at + 1]);
          }
          m += Math.abs(d[a + 5]);  // round joins reach out half the width; mitres are not used
          break;
        }
        case Op.RING:
          m += Math.abs(d[a + 3]);
        // fall through: a ring's circle, as a disc's
        case Op.DISC:
          x0 = d[a] - d[a + 2]; x1 = d[a] + d[a + 2];
          y0 = d[a + 1] - d[a + 2]; y1 = d[a + 1] + d[a + 2];
          break;
        case Op.ROUND_RECT:
          m += d[a + 9];
          x0 = d[a]; y0 = d[a + 1]; x1 = d[a] + d[a + 2]; y1 = d[a + 1] + d[a + 3];
          break;
        case Op.ICON:
          h = stringHash(h, strings[d[a]] || "");
          x0 = d[a + 1] - d[a + 3]; x1 = d[a + 1] + d[a + 3];
          y0 = d[a + 2] - d[a + 3]; y1 = d[a + 2] + d[a + 3];
          break;
        case Op.TEXT: {
          var text = strings[d[a]] || "", family = strings[d[a + 1]] || "";
          h = stringHash(stringHash(h, text), family);
          var size = d[a + 4], w = measure(text, family, size);
          if (d[a + 15] > 0) w = Math.min(w, d[a + 15]);
          // Glyphs may reach past their advance (italics, wide fonts): half a size each way.
          w += size;
          x0 = d[a + 5] === TextAlign.LEFT ? d[a + 2] - size / 2
             : d[a + 5] === TextAlign.RIGHT ? d[a + 2] - w + size / 2 : d[a + 2] - w / 2;
          x1 = x0 + w;
          y0 = d[a + 3] - size; y1 = d[a + 3] + size;
          m += d[a + 10];
          break;
        }
        case Op.CLIP_PUSH:
          x0 = d[a]; y0 = d[a + 1]; x1 = d[a] + d[a + 2]; y1 = d[a + 1] + d[a + 3];
          break;
        default:  // a clip's end paints nothing of its own
          x0 = x1 = y0 = y1 = NaN;
      }
      c.at[j] = i;
      c.clip[j] = clips.length ? clips[clips.length - 1] : -1;
      if (clips.length) h = Math.imul(h ^ clipHashes[clipHashes.length - 1], 16777619);
      c.hash[j] = h;
      if (op === Op.CLIP_PUSH) {
        clips.push(j);
        clipHashes.push(h);
      } else if (op === Op.CLIP_POP) {
        clips.pop();
        clipHashes.pop();
      }
      // A polygon filled in one path with the one before it (as paint() joins them) shows their
      // shared edge otherwise than each filled alone: which it is belongs to both.
      if (op === Op.POLYGON && j > 0 && i !== from && d[c.at[j - 1]] === Op.POLYGON &&
          joins(d, c.at[j - 1] + 2, a)) {
        c.hash[j] = Math.imul(c.hash[j] ^ 0x9e3779b9, 16777619);
        c.hash[j - 1] = Math.imul(c.hash[j - 1] ^ 0x85ebca6b, 16777619);
      }
      c.box[j * 4] = Math.min(x0, x1) - m; c.box[j * 4 + 1] = Math.min(y0, y1) - m;
      c.box[j * 4 + 2] = Math.max(x0, x1) + m; c.box[j * 4 + 3] = Math.max(y0, y1) + m;
      i = end;
    }
    return c;
  }

  // Command j of c and command k of o say the same, under the same clips.
  function sameCommand(c, j, o, k) {
    if (!sameContent(c, j, o, k)) return false;
    for (var p = c.clip[j], q = o.clip[k]; p >= 0 || q >= 0; p = c.clip[p], q = o.clip[q])
      if (p < 0 || q < 0 || !sameContent(c, p, o, q)) return false;
    return true;
  }

  // Command j of c and command k of o say the same (texts compared as texts: each frame numbers
  // its strings anew).
  function sameContent(c, j, o, k) {
    var i = c.at[j], e = o.at[k], d = c.d, f = o.d, n = 2 + d[i + 1];
    if (d[i] !== f[e] || d[i + 1] !== f[e + 1]) return false;
    var op = d[i];
    for (var q = 0; q < n; q++) {
      var isString = (op === Op.ICON && q === 2) || (op === Op.TEXT && (q === 2 || q === 3));
      if (isString ? c.strings[d[i + q]] !== o.strings[f[e + q]] : d[i + q] !== f[e + q])
        return false;
    }
    return true;
  }

  // The tiles box j covers, as first and last column and row in span; false for an empty box.
  var span = new Int32Array(4);
  function tilesUnder(box, j) {
    var x0 = box[j * 4], y0 = box[j * 4 + 1], x1 = box[j * 4 + 2], y1 = box[j * 4 + 3];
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
    var marked = 0;
    for (var r = span[2]; r <= span[3]; r++)
      for (var col = span[0]; col <= span[1]; col++)
        if (!tiles[r * columns + col]) { tiles[r * columns + col] = 1; marked++; }
    return marked;
  }

  // Whether command j's box (of c) meets a changed tile.
  function touchesChange(c, j) {
    if (!tilesUnder(c.box, j)) return false;
    for (var r = span[2]; r <= span[3]; r++)
      for (var col = span[0]; col <= span[1]; col++)
        if (tiles[r * columns + col]) return true;
    return false;
  }

  // The rectangles this frame must paint again over the last one, or null for the whole canvas.
  function changedRegion(now) {
    var last = lastCommands;
    if (!kept || !last) return null;
    columns = Math.ceil(canvas.width / TILE);
    rows = Math.ceil(canvas.height / TILE);
    if (tiles.length !== columns * rows) tiles = new Uint8Array(columns * rows);
    else tiles.fill(0);
    // The last frame's commands by hash, each chain in order; matches only go forward, so what
    // is matched keeps its order.
    var size = 1;
    while (size < last.n * 2) size *= 2;
    if (heads.length !== size) heads = new Int32Array(size);
    heads.fill(-1);
    if (chain.length < last.n) {
      chain = new Int32Array(last.n * 2);
      matched = new Uint8Array(last.n * 2);
    }
    matched.fill(0, 0, last.n);
    var mask = size - 1;
    for (var k = last.n - 1; k >= 0; k--) {
      chain[k] = heads[last.hash[k] & mask];
      heads[last.hash[k] & mask] = k;
    }
    var after = -1, marked = 0;
    for (var j = 0; j < now.n; j++) {
      var found = -1, tried = 0;
      for (var q = heads[now.hash[j] & mask]; q >= 0 && tried < 4; q = chain[q]) {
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
    for (var k2 = 0; k2 < last.n; k2++)
      if (!matched[k2]) marked += markTiles(last.box, k2);
    if (marked > MOST * columns * rows) return null;
    // Runs of changed tiles in each row, each run grown down while the next row has it too.
    var rects = [], open = new Map();
    for (var r = 0; r < rows; r++) {
      var next = new Map();
      for (var col = 0; col < columns;) {
        if (!tiles[r * columns + col]) { col++; continue; }
        var start = col;
        while (col < columns && tiles[r * columns + col]) col++;
        var key = start * 65536 + col, rect = open.get(key);
        if (rect) rect[3] = (r + 1) * TILE;
        else rects.push(rect = [start * TILE, r * TILE, col * TILE, (r + 1) * TILE]);
        next.set(key, rect);
      }
      open = next;
    }
    return rects;
  }

  function draw(d, strings) {
    var began = performance.now();
    var from = 0;
    if (layer && !lost(layerCtx) && layer.width === canvas.width &&
        layer.height === canvas.height && layerData.length > 0 &&
        sharedPolygons(d, layerData, layerData.length) === layerData.length) {
      from = layerData.length;
    } else {
      layerData = new Float32Array(0);
      var shared = lastCommands ? sharedPolygons(d, lastCommands.d, lastCommands.d.length) : 0;
      var commands = 0;
      for (var c = 0; c < shared && commands < LAYER_MIN_COMMANDS; c += 2 + d[c + 1]) commands++;
      if (commands >= LAYER_MIN_COMMANDS && !(layer && lost(layerCtx))) {
        if (!layer) {
          layer = newCanvas();
          layerCtx = layer.getContext("2d", {alpha: false});
          layer.addEventListener("contextlost", forgetLayer);
          layer.addEventListener("contextrestored", forgetLayer);
        }
        if (layer.width !== canvas.width) layer.width = canvas.width;
        if (layer.height !== canvas.height) layer.height = canvas.height;
        var main = ctx;
        ctx = layerCtx;
        paint(d, strings, 0, shared, true);
        ctx = main;
        layerData = d.slice(0, shared);
        from = shared;
      }
    }
    var now = commandsOf(d, strings, from);
    var region = lost(ctx) ? null : changedRegion(now);
    if (previous.length < d.length) previous = new Float32Array(d.length * 2);
    previous.set(d);
    // d is the core's memory, which the next frame overwrites: the copy is what is kept.
    now.d = previous.subarray(0, d.length);
    lastCommands = now;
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
    for (var r = 0; r < region.length; r++)
      ctx.rect(region[r][0], region[r][1], region[r][2] - region[r][0],
               region[r][3] - region[r][1]);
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
    var w = canvas.width, h = canvas.height;
    var shown = ctx.getImageData(0, 0, w, h).data;
    paintIn(region, d, strings, from, null);
    var unskipped = ctx.getImageData(0, 0, w, h).data;
    paintFrom(d, strings, from, null);
    var whole = ctx.getImageData(0, 0, w, h).data;
    for (var y = 0, k = 0; y < h; y++) {
      var row = Math.floor(y / TILE) * columns;
      for (var x = 0; x < w; x++, k += 4) {
        var against = tiles[row + Math.floor(x / TILE)] ? unskipped : whole;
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
    var began = performance.now();
    paintFrom(lastCommands.d, lastCommands.strings, lastFrom, null);
    regionStats.settled++;
    told(performance.now() - began);
  }

  // Whether the polygon whose fields start at b is filled in one path with the one at a, just
  // before it: opaque, unstroked, of one colour and one seam.
  function joins(d, a, b) {
    return d[a + 5] === 0 && d[a + 4] >= 1 && d[b + 5] === 0 && d[b + 9] === d[a + 9] &&
           d[b + 1] === d[a + 1] && d[b + 2] === d[a + 2] && d[b + 3] === d[a + 3] &&
           d[b + 4] === d[a + 4];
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
    var lastFill = null;
    var j = 0;  // the command's number in `only`
    while (i + 1 < n) {
      var op = d[i], count = d[i + 1], a = i + 2;
      if (only) while (j < only.n && only.at[j] < i) j++;
      if (only && op !== Op.CLIP_PUSH && op !== Op.CLIP_POP) {
        // A run of polygons filled as one is kept or skipped whole.
        var runEnd = j, touched = touchesChange(only, j);
        if (op === Op.POLYGON)
          while (runEnd + 1 < only.n && only.at[runEnd + 1] < n &&
                 d[only.at[runEnd + 1]] === Op.POLYGON &&
                 joins(d, only.at[runEnd] + 2, only.at[runEnd + 1] + 2)) {
            runEnd++;
            touched = touched || touchesChange(only, runEnd);
          }
        if (!touched) {
          j = runEnd + 1;
          i = j < only.n ? only.at[j] : n;
          continue;
        }
      }
      if (op !== Op.POLYGON) lastFill = null;
      switch (op) {
        case Op.POLYGON: {
          ctx.beginPath();
          polygonPath(d, a);
          // Neighbouring opaque faces of one colour (a pot's sides, a shelf's planks) are filled
          // as one path: the same pixels for a fraction of the fills and strokes.
          if (d[a + 5] === 0 && d[a + 4] >= 1) {
            for (;;) {
              var next = a + count;
              if (next + 1 >= n || d[next] !== Op.POLYGON) break;
              var b = next + 2;
              if (!joins(d, a, b)) break;
              polygonPath(d, b);
              i = next;
              count = d[next + 1];
              a = b;
            }
          }
          var fill = rgba(d, a + 1);
          if (fill !== lastFill) { ctx.fillStyle = fill; lastFill = fill; }
          ctx.fill();
          if (d[a + 5] > 0) {
            ctx.lineWidth = d[a + 5]; ctx.lineJoin = "round"; ctx.strokeStyle = rgba(d, a + 6);
            ctx.stroke();
          } else if (d[a + 5] < 0) {
            // Dashed: what could be built here.
            var w = -d[a + 5];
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
        case Op.DISC: {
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
        case Op.RING: {
          if (d[a + 8] <= 0) break;
          ctx.strokeStyle = rgba(d, a + 4);
          var rw = d[a + 3];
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
        case Op.ROUND_RECT: {
          roundRect(d[a], d[a + 1], d[a + 2], d[a + 3], d[a + 4]);
          ctx.fillStyle = rgba(d, a + 5);
          ctx.fill();
          if (d[a + 9] > 0) {
            ctx.lineWidth = d[a + 9]; ctx.strokeStyle = rgba(d, a + 10); ctx.stroke();
          }
          break;
        }
        case Op.ICON: {
          var icon = icons[strings[d[a]]];
          ctx.fillStyle = rgba(d, a + 4);
          if (icon) icon(d[a + 1], d[a + 2], d[a + 3]);
          break;
        }
        case Op.TEXT: {
          var text = strings[d[a]], family = strings[d[a + 1]] || "sans-serif";
          var size = d[a + 4];
          ctx.font = "600 " + size.toFixed(1) + "px " + family;
          ctx.textAlign = d[a + 5] === TextAlign.LEFT ? "left"
                      : d[a + 5] === TextAlign.RIGHT ? "right" : "center";
          ctx.textBaseline = "middle";
          // The core fitted the line to its box; a font wider than it measured is squeezed.
          var max = d[a + 15] > 0 ? d[a + 15] : undefined;
          if (d[a + 10] > 0) {
            ctx.lineWidth = d[a + 10] * 2; ctx.lineJoin = "round";
            ctx.strokeStyle = rgba(d, a + 11);
            ctx.strokeText(text, d[a + 2], d[a + 3], max);
          }
          ctx.fillStyle = rgba(d, a + 6);
          ctx.fillText(text, d[a + 2], d[a + 3], max);
          break;
        }
        case Op.CLIP_PUSH:
          ctx.save();
          ctx.beginPath();
          ctx.rect(d[a], d[a + 1], d[a + 2], d[a + 3]);
          ctx.clip();
          break;
        case Op.CLIP_POP:
          ctx.restore();
          break;
      }
      i = a + count;
    }
  }

  function told(ms) { tell({frames: frames, ms: ms, regions: regionStats}); }

  // Given back, the canvas is blank, and so may the layer be: a room standing still would never
  // paint them again, so the page asks the core for a frame.
  if (canvas.addEventListener) {
    canvas.addEventListener("contextrestored", function () {
      forgetLayer();
      kept = false;
      tell({restored: true});
    });
  }

  return function (m) {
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

// The painter's worker: its first message brings the canvas, each one after it a message for the
// painter.
function paintingWorker() {
  var painter = null, spare = null;
  onmessage = function (e) {
    if (e.data.canvas) {
      painter = Painter(e.data.canvas, function (r) {
        // Painted, a list's buffer goes back with the word of it, for the page to copy the next
        // list into.
        if (spare) r.spare = spare;
        postMessage(r, spare ? [spare] : []);
        spare = null;
      });
    } else {
      spare = e.data.d ? e.data.d.buffer : null;
      painter(e.data);
    }
  };
}

// ---- One game per save: the tabs ----
// Of the tabs that have the game open, one plays it and the others wait behind the core's notice
// ("Leafnook is open in another tab"), saving nothing, so that two never save over each other.
// The tab that plays holds the Web Lock NAME. "Play here" in a waiting tab asks the playing one,
// on the broadcast channel of the same name, to let go: it saves (yieldGame, true once saved),
// stops saving and shows the notice; the waiting tab is granted the lock and reloads, to load
// what was just saved. `known` resolves to whether this tab plays. Without Web Locks or
// BroadcastChannel every tab plays, as before.
function Tabs(yieldGame) {
  "use strict";
  var NAME = "leafnook:game";
  var locks = navigator.locks;
  var channel = locks && self.BroadcastChannel && new BroadcastChannel(NAME);
  var release = null;  // while this tab plays: lets go of the lock
  var asking = 0;      // while this tab asks to play: the timer that asks again
  function held() {
    return new Promise(function (letGo) { release = letGo; });
  }

  // A tab being reloaded lets go of the lock a moment after the new page asks: a second's wait
  // tells it from another tab that plays.
  var known = !channel ? Promise.resolve(true) : new Promise(function (answer) {
    var stop = new AbortController();
    setTimeout(function () { stop.abort(); }, 1000);
    locks.request(NAME, {signal: stop.signal}, function () {
      answer(true);
      return held();
    }).catch(function () { answer(false); });
  });

  if (channel) channel.onmessage = function (e) {
    // Handed over only once saved, or the last moments' progress would be lost (the asking tab
    // asks again).
    if (e.data === "take" && release && yieldGame()) {
      release();
      release = null;
    }
  };

  function playHere() {
    if (!channel || asking) return;
    var ask = function () { channel.postMessage("take"); };
    ask();
    asking = setInterval(ask, 2000);
    locks.request(NAME, function () {
      clearInterval(asking);
      location.reload();
      return held();  // until this page goes; the new one waits for it
    });
  }

  return {known: known, playHere: playHere};
}

var Leafnook = (function () {
  // The numbers the core and the page trade. They are kept here, inside the page's scope, because
  // the Emscripten output shares the global one; the draw list's are the painter's.


  // What leaf_lifecycle in apps/web/main.cpp is told about the page.
  var Lifecycle = Object.freeze({HIDDEN: 0, VISIBLE: 1, BLUR: 2, FOCUS: 3, PAGE_HIDE: 4});

  // leaf::HapticPattern in src/platform/audio.hpp, passed through as its underlying int: the
  // values follow the enumerators' order there.
  var Haptic = Object.freeze({SUCCESS: 0, FAILURE: 1, LIGHT: 2});

  // leaf::KeyCode in src/platform/input.hpp, by the browser's key names.
  var Key = Object.freeze({Escape: 0, Enter: 1, " ": 2, Tab: 3});

  // Text widths for the core's label fitting and the page's painter.
  var measure = Widths(document.createElement("canvas").getContext("2d"));
  var canvas = document.getElementById("game");
  var decoder = new TextDecoder("utf-8");
  var dpr = window.devicePixelRatio || 1;
  var size = screenPixels();  // the canvas's, as the painter was last told them
  var started = false;
  // Whether this tab plays the game or waits for another (Tabs): known before the core starts,
  // which waits for it; null until then.
  var playingHere = null, startWaits = false;
  var tabs = Tabs(function () {
    if (!started) {  // nothing to save yet: it starts waiting
      playingHere = false;
      return true;
    }
    return Module._leaf_tab_yield() === 1;
  });
  tabs.known.then(function (playing) {
    if (playingHere === null) playingHere = playing;
    if (startWaits) start();
  });
  var frames = 0;  // frames the painter has painted
  var audio = null;
  // What the page's frames cost, summed since the page started, for the web benchmark: the
  // page's frame call without the painting it calls, and the painting alone, wherever it ran.
  var frameTimes = window.leafnookFrameTimes = {frames: 0, wasmMs: 0, canvasMs: 0, painter: ""};
  var paintedHereMs = 0;  // painted on this thread during the current frame call
  var drew = false;       // the current frame call handed the painter a list
  // While the room rests its next frame waits on a timer (see frame in start); wake() runs it
  // at the next display frame instead.
  var restTimer = 0, wake = function () {};

  // The painter runs in a worker where a canvas can be handed to one, else on this thread. A
  // worker is slow to start, so the first frames are painted here all the same, on the page's
  // canvas, and the worker's canvas, under it, is shown once the worker has painted a frame (the
  // page's canvas is then taken away); a worker that fails before that is let go. A worker is
  // given one list at a time: a list that comes while it paints waits, replaced by any newer
  // one, so that a slow painter shows the latest frames instead of falling behind.
  var worker = null, paintHere = null;
  var painting = false, waiting = null, unsettled = false, spare = null;
  var workerCanvas = null;  // the worker's, until it is shown
  var regionStats = {}, regionsBefore = {};

  function screenPixels() {
    return [Math.max(1, Math.round(window.innerWidth * dpr)),
            Math.max(1, Math.round(window.innerHeight * dpr))];
  }

  function startPainter() {
    canvas.width = size[0];
    canvas.height = size[1];
    paintHere = Painter(canvas, function (r) { painted(r, false); }, measure);
    frameTimes.painter = "page";
    try {
      // On one core a worker paints only between the page's own frames, and the browser then
      // shows fewer of them than the page's thread painting itself (bench/web_bench.mjs).
      if (canvas.transferControlToOffscreen && window.Worker && window.OffscreenCanvas &&
          (navigator.hardwareConcurrency || 2) > 1 && new OffscreenCanvas(1, 1).getContext("2d")) {
        var source = "\"use strict\";" + Widths + Painter + "(" + paintingWorker + ")()";
        var w = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
        var under = document.createElement("canvas");
        under.width = size[0];
        under.height = size[1];
        var offscreen = under.transferControlToOffscreen();
        w.onmessage = function (e) { painted(e.data, true); };
        w.onerror = function (e) {
          console.error("Leafnook: the painter's worker failed: " + e.message);
          if (!workerCanvas) return;
          workerCanvas.remove();
          w.terminate();
          worker = workerCanvas = null;
          // A list left waiting for it would hold back the page's painter settling at rest.
          waiting = spare = null;
          painting = false;
        };
        w.postMessage({canvas: offscreen}, [offscreen]);
        canvas.before(under);
        worker = w;
        workerCanvas = under;
      }
    } catch (e) {
      if (w) w.terminate();
      console.warn("Leafnook: painting on the page's thread only: " + e);
    }
  }

  // The worker has painted a frame on its canvas: shown from now on, over the page's. The
  // browser puts a worker's first frames on the screen some frames after the worker has told of
  // them (a canvas taken away two frames later left the screen blank for a frame): the page's,
  // under it, fills in until then, and is taken away once that is surely over.
  var HANDOVER_FRAMES = 30;
  function showWorkerCanvas() {
    var page = canvas;
    canvas = workerCanvas;
    workerCanvas = paintHere = null;
    canvas.id = page.id;
    canvas.setAttribute("aria-label", page.getAttribute("aria-label"));
    regionsBefore = regionStats;
    regionStats = {};
    frameTimes.painter = "worker";
    canvas.style.zIndex = "1";
    var waited = 0;
    requestAnimationFrame(function later() {
      if (++waited < HANDOVER_FRAMES) requestAnimationFrame(later);
      else page.remove();
    });
  }

  function toPainter(m) {
    if (paintHere) paintHere(m);
    if (worker) worker.postMessage(m);
  }

  var sent = 0;  // lists handed to the worker
  function sendWaiting() {
    var m = waiting;
    waiting = null;
    painting = true;
    sent++;
    worker.postMessage(m, [m.d.buffer]);
  }

  function draw(d, strings) {
    drew = unsettled = true;
    if (paintHere) paintHere({d: d, strings: strings});
    if (!worker) return;
    // d is the core's memory, which the next frame overwrites: it is copied, into the room of the
    // list that waits (this one replaces it) or of one the worker has given back, since a new
    // buffer a frame costs more than the copy.
    var room = waiting ? waiting.d.buffer : spare;
    if (!room || room.byteLength < d.byteLength) room = new ArrayBuffer(d.byteLength * 2);
    else if (room === spare) spare = null;
    var copy = new Float32Array(room, 0, d.length);
    copy.set(d);
    waiting = {d: copy, strings: strings};
    if (!painting) sendWaiting();
  }

  // What a painter tells after each paint (`fromWorker`: the worker's painter).
  var toldHere = 0, toldThere = 0;  // frames each has painted
  function painted(r, fromWorker) {
    if (r.spare) spare = r.spare;
    if (r.restored) return resize();
    var fresh = r.frames !== (fromWorker ? toldThere : toldHere);  // else painted whole at rest
    if (fromWorker) {
      toldThere = r.frames;
      if (fresh) {
        painting = false;
        if (waiting) sendWaiting();
      }
      if (workerCanvas) {
        if (fresh) showWorkerCanvas();
        return;
      }
    } else {
      toldHere = r.frames;
      paintedHereMs += r.ms;
    }
    regionStats = r.regions;
    frameTimes.canvasMs += r.ms;
    if (!fresh) return;
    frames++;
    if (frames === 1) {
      window.leafnookFirstFrameAt = performance.now();
      var loading = document.getElementById("loading");
      if (loading) loading.remove();
      // Once this frame is on screen.
      setTimeout(fetchRestAfterFirstFrame, 0);
      keepOffline();
    }
  }

  // The game's code comes in two parts (apps/web/tools/split.mjs): leafnook.wasm, what a new
  // player's start and first frames run, and the rest, which a new player's page fetches as soon
  // as the first frame is drawn. A call into the rest before it has arrived fetches it there and
  // then, since the call must return at once. A returning player's page (a game stored in this
  // browser) fetches both before it starts: its room soon needs the rest.
  var restFile = "assets/leafnook.deferred.wasm";
  var primary = null;  // the first part's exports, which the rest links to
  var build = "";      // the build both parts name (tools/split.mjs)
  var rest = "whole";  // "whole" (one part), "later", "fetching" or "loaded"
  var restHow = "";    // "after the first frame", "before the start" or "on demand"

  function buildOf(module) {
    var named = WebAssembly.Module.customSections(module, "leafnook.build");
    return named.length ? String.fromCharCode.apply(null, new Uint8Array(named[0])) : "";
  }

  // Another build's rest would run its code on this build's memory, every address of its data
  // off by what changed between them, and save what it made of the game: it is never linked.
  // Checked on linking, once the first part has named this build (a returning player's rest may
  // come before it).
  function sameBuild(module) {
    var its = buildOf(module);
    if (its !== build)
      throw new Error("Leafnook: the rest of the game that came is from another build (" +
                      (its || "none") + ", not " + build + "); reload the page when online");
    return module;
  }

  // Named by the build, so that no cache on the way hands over another build's rest.
  function restUrl() { return restFile + "?build=" + build; }

  function linkRest(module, how) {
    if (rest === "loaded") return;
    sameBuild(module);
    // The rest puts its functions into the first part's table, where the placeholders were.
    new WebAssembly.Instance(module, {a: primary});
    rest = "loaded";
    restHow = how;
    if (started) Module._leaf_rest_coming(0);
    keepOffline();
    // Not from inside the call that may have loaded the rest here: once it has returned.
    Promise.resolve().then(releaseInput);
  }

  function fetchRest(url, signal) {
    return fetch(url || restUrl(), {credentials: "same-origin", signal: signal}).then(function (r) {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) { return WebAssembly.compile(bytes); });
  }

  var restFetch = null;  // stops the fetch after the first frame, when input waited too long

  function fetchRestAfterFirstFrame() {
    if (rest !== "later") return;
    rest = "fetching";
    restFetch = window.AbortController ? new AbortController() : null;
    fetchRest(null, restFetch ? restFetch.signal : undefined)
        .then(function (module) { linkRest(module, "after the first frame"); })
        .catch(function (e) {
          if (rest === "loaded") return;  // loaded meanwhile, this fetch stopped for it
          if (rest === "fetching") rest = "later";
          console.warn("Leafnook: the rest of the game is fetched when first needed, as it " +
                       "could not be fetched now: " + e);
        }).then(releaseInput);
  }

  // The player's input that comes while the rest is on its way waits for it, in order, rather
  // than loading it there and then with the page stopped (on a slow link, for seconds): the
  // room goes on moving and the touch takes effect once the rest is in. A drag's moves wait as
  // its latest one. Input waits no longer than HOLD_MS; then the fetch is stopped and the rest is
  // loaded as any call into it loads it (two downloads would share the slow link). Input held
  // when the page is hidden or left is dropped: a touch should not land minutes later.
  var HOLD_MS = 4000;
  var heldInput = [], holdTimer = 0;

  function holdingInput() { return rest === "fetching" || (rest === "later" && frames === 0); }

  // Passes the input on now, or once the rest has come; `pointer` names a move's pointer.
  function input(call, pointer) {
    wake();
    if (!heldInput.length && !holdingInput()) return call();
    var last = heldInput[heldInput.length - 1];
    if (pointer !== undefined && last && last.pointer === pointer) last.call = call;
    else heldInput.push({call: call, pointer: pointer});
    if (!holdTimer) {
      holdTimer = setTimeout(function () {
        holdTimer = 0;
        if (restFetch) restFetch.abort();
        try { loadRestNow(); } catch (e) { console.error(String(e)); }
        releaseInput();
      }, HOLD_MS);
    }
  }

  function dropInput() {
    if (holdTimer) clearTimeout(holdTimer);
    holdTimer = 0;
    heldInput = [];
  }

  function releaseInput() {
    var calls = heldInput;
    dropInput();
    for (var k = 0; k < calls.length; k++) {
      try { calls[k].call(); } catch (e) { console.error(String(e)); }
    }
  }

  function loadRestNow() {
    if (rest === "loaded") return;
    var xhr = new XMLHttpRequest();
    try {
      xhr.open("GET", restUrl(), false);
      // Bytes, one per character: a waiting request cannot ask for an ArrayBuffer.
      xhr.overrideMimeType("text/plain; charset=x-user-defined");
      xhr.send();
    } catch (e) {
      throw new Error("Leafnook: the rest of the game could not be loaded: " + e);
    }
    if (xhr.status !== 200)
      throw new Error("Leafnook: the rest of the game could not be loaded (HTTP " + xhr.status +
                      ")");
    var text = xhr.responseText, bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
    linkRest(new WebAssembly.Module(bytes), "on demand");
  }

  function hasStoredGame() {
    try {
      // The web store's names (apps/web/web_store.cpp).
      for (var i = 0; i < localStorage.length; i++)
        if (localStorage.key(i).indexOf("leafnook:") === 0) return true;
    } catch (e) {}
    return false;
  }

  // Emscripten's start-up hands over the imports; the first part also imports a placeholder for
  // each function of the rest, named by its place in the table.
  function instantiate(imports, done) {
    var table = null;
    imports.p = new Proxy({}, {
      get: function (target, index) {
        return function () {
          loadRestNow();
          return table.get(Number(index)).apply(null, arguments);
        };
      },
    });
    var file = "leafnook.wasm";
    var fromBytes = function () {
      return fetch(file, {credentials: "same-origin"})
          .then(function (r) { return r.arrayBuffer(); })
          .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    };
    // Served without the wasm type, streaming refuses the file: it is read whole instead.
    var first = WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(fetch(file, {credentials: "same-origin"}), imports)
              .catch(fromBytes)
        : fromBytes();
    // Asked for beside the first part, before this build is known: its name is checked after.
    var before = hasStoredGame() ? fetchRest(restFile) : null;
    first.then(function (result) {
      primary = result.instance.exports;
      build = buildOf(result.module);
      for (var name in primary)
        if (primary[name] instanceof WebAssembly.Table) table = primary[name];
      var split = WebAssembly.Module.imports(result.module).some(function (i) {
        return i.module === "p";
      });
      rest = split ? "later" : "whole";
      if (!split || !before) return done(result.instance, result.module);
      rest = "fetching";
      before.then(function (module) { linkRest(module, "before the start"); }).catch(function (e) {
        rest = "later";
        console.warn("Leafnook: the rest of the game is fetched when first needed: " + e);
      }).then(function () { done(result.instance, result.module); });
    }, function (e) {
      console.error("Leafnook: the game could not be loaded: " + e);
    });
    return {};
  }

  function insets() {
    var s = getComputedStyle(document.getElementById("safe"));
    return [parseFloat(s.paddingLeft) || 0, parseFloat(s.paddingTop) || 0,
            parseFloat(s.paddingRight) || 0, parseFloat(s.paddingBottom) || 0];
  }

  function resize() {
    dpr = window.devicePixelRatio || 1;
    var now = screenPixels();
    if (now[0] !== size[0] || now[1] !== size[1]) {
      // A list still waiting for the worker was laid out for the old size.
      if (waiting) spare = waiting.d.buffer;
      waiting = null;
      toPainter({size: size = now});
    }
    if (!started) return;
    wake();
    display();
    var s = insets();
    Module._leaf_resize(size[0], size[1], s[0] * dpr, s[1] * dpr, s[2] * dpr, s[3] * dpr);
  }

  // The player's wish for less motion, as the browser states it; the game then only fades.
  var lessMotion = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;

  function display() {
    Module._leaf_display(dpr, lessMotion && lessMotion.matches ? 1 : 0);
  }

  function pointer(phase) {
    return function (e) {
      if (phase === 0) {
        if (e.pointerType === "mouse" && e.button !== 0) return;
        try { e.currentTarget.setPointerCapture(e.pointerId); } catch (err) {}
        unlockAudio();
      }
      var r = e.currentTarget.getBoundingClientRect();
      var x = (e.clientX - r.left) * dpr, y = (e.clientY - r.top) * dpr, id = e.pointerId;
      input(function () { Module._leaf_pointer(id, phase, x, y); },
            phase === 1 ? id : undefined);
      e.preventDefault();
    };
  }

  // The touches, clicks and wheel turns of a canvas.
  function listen(c) {
    c.addEventListener("pointerdown", pointer(0));
    c.addEventListener("pointermove", pointer(1));
    c.addEventListener("pointerup", pointer(2));
    c.addEventListener("pointercancel", pointer(3));
    c.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    c.addEventListener("wheel", function (e) {
      var r = c.getBoundingClientRect();
      var dy = e.deltaY * (e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? r.height : 1);
      var x = (e.clientX - r.left) * dpr, y = (e.clientY - r.top) * dpr, by = dy * dpr;
      input(function () { Module._leaf_wheel(x, y, by); });
      e.preventDefault();
    }, {passive: false});
  }

  function unlockAudio() {
    if (audio || !window.AudioContext) return;
    try { audio = new AudioContext(); } catch (e) { audio = null; }
  }

  function start() {
    if (playingHere === null) return void (startWaits = true);
    started = true;
    resize();
    var lang = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    var sample = new URLSearchParams(location.search).get("scene") === "sample" ? 1 : 0;
    // Until the rest has come, a new player has done nothing that needs saving, and saving would
    // need it (a page being left may fetch nothing): the game waits to save on its own.
    if (rest === "later" || rest === "fetching") Module._leaf_rest_coming(1);
    Module.ccall("leaf_start", null, ["number", "number", "string", "number", "number"],
                 [size[0], size[1], lang, sample, playingHere ? 0 : 1]);
    LeafnookTransfer.start();
    display();
    if (lessMotion && lessMotion.addEventListener) lessMotion.addEventListener("change", display);
    var s = insets();
    Module._leaf_resize(size[0], size[1], s[0] * dpr, s[1] * dpr, s[2] * dpr, s[3] * dpr);
    // A finger cursor that follows the pointer, for recording videos of the game.
    if (new URLSearchParams(location.search).get("cursor") === "1") Module._leaf_cursor();
    // The testers' debug panel; in every build, hidden unless asked for.
    if (new URLSearchParams(location.search).get("debug") === "1") Module._leaf_debug_panel();

    // Both canvases, while the worker's waits under the page's.
    [canvas, workerCanvas].forEach(function (c) { if (c) listen(c); });
    // The keyboard and the wheel: a desktop player's way back, focus moves, presses and zoom.
    window.addEventListener("keydown", function (e) {
      var key = Key[e.key];
      if (key === undefined || e.altKey || e.ctrlKey || e.metaKey) return;
      if (document.getElementById("ads").style.display === "flex") return;
      var shift = e.shiftKey ? 1 : 0;
      input(function () { Module._leaf_key(key, shift); });
      e.preventDefault();
    });
    document.addEventListener("gesturestart", function (e) { e.preventDefault(); });
    window.addEventListener("resize", resize);
    window.addEventListener("orientationchange", resize);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", resize);
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden") dropInput();
      Module._leaf_lifecycle(document.visibilityState === "hidden" ? Lifecycle.HIDDEN
                                                                   : Lifecycle.VISIBLE);
      if (document.visibilityState !== "hidden") wake();
    });
    window.addEventListener("pagehide", function () {
      dropInput();
      Module._leaf_lifecycle(Lifecycle.PAGE_HIDE);
    });
    window.addEventListener("blur", function () { Module._leaf_lifecycle(Lifecycle.BLUR); });
    window.addEventListener("focus", function () { Module._leaf_lifecycle(Lifecycle.FOCUS); });
    document.getElementById("ads-close").addEventListener("click", function () {
      Module._leaf_ads_close();
    });

    var last = performance.now();
    function frame(t) {
      var dt = Math.max(0, (t - last) / 1000);
      last = t;
      paintedHereMs = 0;
      drew = false;
      var begin = performance.now();
      var pause = Module._leaf_frame(dt);
      // Frames have stopped coming: the last one is painted whole (see settle in Painter).
      if (!drew && unsettled && !waiting) {
        unsettled = false;
        toPainter({settle: true});
      }
      frameTimes.frames++;
      frameTimes.wasmMs += performance.now() - begin - paintedHereMs;
      // A room at rest asks for its frames further apart; input brings the next one at once.
      if (pause > 0) {
        restTimer = setTimeout(function () {
          restTimer = 0;
          requestAnimationFrame(frame);
        }, pause * 1000);
      } else {
        requestAnimationFrame(frame);
      }
    }
    wake = function () {
      if (!restTimer) return;
      clearTimeout(restTimer);
      restTimer = 0;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  startPainter();

  // The service worker, once the first frame is drawn and all the code is in, so that it takes
  // nothing from the page's start. A page no worker served hands it the addresses it fetched,
  // which it keeps from the browser's cache: no file is downloaded twice (see sw.js).
  // window.leafnookOffline tells the tests: "kept" once a first visit's files are kept.
  var offlineAsked = false;
  function keepOffline() {
    if (offlineAsked || !frames || (rest !== "loaded" && rest !== "whole")) return;
    offlineAsked = true;
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    var sw = navigator.serviceWorker, served = !!sw.controller;
    sw.addEventListener("message", function (e) {
      if (e.data && "kept" in e.data) window.leafnookOffline = e.data.error ? "failed" : "kept";
    });
    sw.register("sw.js").then(function (registration) {
      var w = registration.installing || registration.waiting || registration.active;
      if (served || !w) return;
      var fetched = [location.href.split("#")[0]].concat(
          performance.getEntriesByType("resource").map(function (e) { return e.name; }));
      w.postMessage({keep: fetched.filter(function (url) {
        return url.indexOf(location.origin + "/") === 0;
      })});
    }).catch(function (e) {
      console.warn("Leafnook: offline play is not available: " + e);
    });
  }

  return {
    instantiate: instantiate,
    start: start,
    draw: draw,
    measure: measure,
    decode: function (ptr, len) {
      return len ? decoder.decode(HEAPU8.subarray(ptr, ptr + len)).split("\0") : [];
    },
    print: function (line, isError) { (isError ? console.error : console.log)(line); },
    // The notice's "Play here" (leaf::Tabs::PlayHere).
    playHere: function () { tabs.playHere(); },
    adsOverlay: function (showing, placement, seconds) {
      var el = document.getElementById("ads");
      el.style.display = showing ? "flex" : "none";
      document.getElementById("ads-placement").textContent = placement;
      document.getElementById("ads-seconds").textContent = showing ? seconds + " s" : "";
    },
    vibrate: function (pattern) {
      if (!navigator.vibrate) return;
      // Anything else, Light included, is one short tap.
      navigator.vibrate(pattern === Haptic.SUCCESS ? [30, 40, 30]
                        : pattern === Haptic.FAILURE ? [80, 60, 80] : 15);
    },
    // The game's effects, synthesised: each clip name is a short run of notes (Hz) and a tone.
    sound: function (clip, volume) {
      if (!audio) return;
      var tunes = {
        coin: [[988, 0], [1319, 0.07]], like: [[660, 0], [880, 0.09]],
        buy: [[523, 0], [659, 0.08], [784, 0.16]], upgraded: [[392, 0], [523, 0.1], [784, 0.2]],
        build: [[196, 0], [262, 0.1]], chest: [[523, 0], [659, 0.1], [784, 0.2], [1047, 0.3]],
        reward: [[784, 0], [1047, 0.1]], upgrade: [[440, 0], [554, 0.06]], tap: [[880, 0]],
        sell: [[784, 0], [659, 0.08], [523, 0.16]], claim: [[659, 0], [784, 0.08], [988, 0.16]],
        repot: [[330, 0], [440, 0.08]], spot: [[523, 0], [784, 0.1]]
      };
      var notes = tunes[clip];
      if (!notes) {
        var h = 0;
        for (var i = 0; i < clip.length; i++) h = (h * 31 + clip.charCodeAt(i)) >>> 0;
        notes = [[440 + (h % 8) * 110, 0]];
      }
      var t0 = audio.currentTime;
      for (var k = 0; k < notes.length; k++) {
        var osc = audio.createOscillator(), gain = audio.createGain();
        osc.type = clip === "build" ? "triangle" : "sine";
        osc.frequency.value = notes[k][0];
        var at = t0 + notes[k][1];
        gain.gain.setValueAtTime(0.0001, t0);
        gain.gain.setValueAtTime(0.12 * volume, at);
        gain.gain.exponentialRampToValueAtTime(0.001, at + 0.18);
        osc.connect(gain).connect(audio.destination);
        osc.start(at);
        osc.stop(at + 0.2);
      }
    },
    analytics: function (line, endpoint) {
      console.log("[analytics] " + line);
      if (endpoint && navigator.sendBeacon) navigator.sendBeacon(endpoint, line);
    },
    // Runs one automation script line in the page, as `leafnook run` would: only the test page
    // has the driver.
    run: function (line) {
      if (!Module._leaf_run) return "error: this page has no automation driver";
      return Module.ccall("leaf_run", "string", ["string"], [line]);
    },
    frames: function () { return frames; },
    // For the tests: once the lists the painter has been handed so far are on the screen.
    painted: function () {
      var target = sent + (waiting ? 1 : 0);
      return new Promise(function (done) {
        (function check() {
          if (!worker || workerCanvas || toldThere >= target)
            requestAnimationFrame(function () { requestAnimationFrame(done); });
          else setTimeout(check, 4);
        })();
      });
    },
    // For the tests: each frame painted in part is compared with the same frame painted whole;
    // regions() counts frames painted whole, in part, not at all and whole again at rest, and
    // the mismatches, on the canvas shown then.
    checkRegions: function (on) { toPainter({check: !!on}); },
    regions: function () {
      var sum = Object.assign({}, regionStats);
      for (var k in regionsBefore) sum[k] = (sum[k] || 0) + regionsBefore[k];
      return sum;
    },
    // The canvas's pixels: once handed to the painter's worker, the canvas itself no longer says.
    size: function () { return size.slice(); },
    // How the rest of the game's code came, for the tests: {rest, how} as above.
    code: function () { return {rest: rest, how: restHow}; },
  };
})();

// Export, import and the rolling backups (the settings card's buttons), and asking the browser to
// keep the game's storage: all the page does for them, in one place. The core checks every code
// and replaces the game; this shows its results, copies, downloads and reads files.
var LeafnookTransfer = (function () {
  var ASKED = "leafnook-storage-persist-asked";  // outside the core's "leafnook:" items
  var box = null, texts = {}, locale;

  function core() {
    var s = JSON.parse(Module.ccall("leaf_transfer_state", "string", [], []));
    texts = s.texts;
    locale = s.locale;
    return s;
  }
  function el(tag, attrs, kids) {
    var e = document.createElement(tag);
    for (var k in attrs || {}) {
      if (k === "text") e.textContent = attrs[k];
      else if (k === "click") e.addEventListener("click", attrs[k]);
      else e.setAttribute(k, attrs[k]);
    }
    (kids || []).forEach(function (c) { if (c) e.appendChild(c); });
    return e;
  }
  function t(key) { return texts[key] || key; }
  function when(iso) {
    var d = new Date(iso);
    return isNaN(d) ? iso : d.toLocaleString(locale, {dateStyle: "medium", timeStyle: "short"});
  }
  function close() { if (box) box.remove(); box = null; }
  // One dialog at a time, over the canvas; the canvas's own listeners never see its events.
  function show(id, kids) {
    close();
    box = el("div", {id: "transfer", role: "dialog", "aria-modal": "true", "data-view": id}, [
      el("div", {class: "card"}, kids)]);
    ["pointerdown", "pointerup", "pointermove", "wheel", "keydown"].forEach(function (n) {
      box.addEventListener(n, function (e) { e.stopPropagation(); });
    });
    document.body.appendChild(box);
  }
  function note(s) {
    if (s.persisted === null) return null;
    return el("p", {class: "note", text: t(s.persisted ? "kept" : "not_kept")});
  }
  function summary(r) {
    return el("ul", {class: "holds"}, [
      el("li", {text: t("gold") + ": " + r.gold}), el("li", {text: t("likes") + ": " + r.likes}),
      el("li", {text: t("plants") + ": " + r.plants}),
      el("li", {text: t("saved") + ": " + when(r.time)})]);
  }
  function backups(s) {
    var rows = s.backups.map(function (b) {
      return el("li", {}, [
        el("span", {text: when(b.time) + " · " + t("gold") + ": " + b.gold + " · " +
                          t("plants") + ": " + b.plants}),
        el("button", {type: "button", "data-slot": b.slot, text: t("restore"),
                      click: function () { Module._leaf_transfer_backup(b.slot); }})]);
    });
    return el("section", {class: "backups"}, [
      el("h3", {text: t("backups_title")}),
      rows.length ? el("ul", {}, rows) : el("p", {text: t("no_backups")})]);
  }

  function showExport(code) {
    var s = core();
    var area = el("textarea", {readonly: "", rows: "5", "aria-label": t("export_title")});
    area.value = code;
    var copy = el("button", {type: "button", id: "transfer-copy", text: t("copy")});
    copy.addEventListener("click", function () {
      var done = function () { copy.textContent = t("copied"); };
      area.select();
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(code).then(done, function () {
          if (document.execCommand("copy")) done();
        });
      else if (document.execCommand("copy")) done();
    });
    var download = el("button", {type: "button", id: "transfer-download", text: t("download"),
      click: function () {
        var a = el("a", {href: URL.createObjectURL(new Blob([code + "\n"], {type: "text/plain"})),
                         download: "leafnook-garden-" + new Date().toISOString().slice(0, 10) +
                                   ".txt"});
        document.body.appendChild(a);
        a.click();
        setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
      }});
    show("export", [el("h2", {text: t("export_title")}), el("p", {text: t("export_help")}),
                    s.last && s.last.ok ? summary(s.last) : null, area,
                    el("div", {class: "row"}, [copy, download]), note(s),
                    el("button", {type: "button", class: "quiet", text: t("close"), click: close})]);
  }

  function showImport(refused) {
    var s = core();
    var area = el("textarea", {rows: "4", id: "transfer-code", "aria-label": t("import_title"),
                               placeholder: "LEAFNOOK1:…"});
    var file = el("input", {type: "file", id: "transfer-file", accept: ".txt,text/plain",
                            hidden: ""});
    file.addEventListener("change", function () {
      if (!file.files[0]) return;
      file.files[0].text().then(function (text) { Module.ccall("leaf_transfer_check", null,
                                                               ["string"], [text]); });
    });
    show("import", [
      el("h2", {text: t("import_title")}), el("p", {text: t("import_help")}),
      refused ? el("p", {class: "refused", role: "alert",
                         text: t("refused") + " " + t("reason_" + refused)}) : null,
      area, file,
      el("div", {class: "row"}, [
        el("button", {type: "button", id: "transfer-check", text: t("check"), click: function () {
          Module.ccall("leaf_transfer_check", null, ["string"], [area.value]);
        }}),
        el("button", {type: "button", id: "transfer-choose", text: t("choose_file"),
                      click: function () { file.click(); }})]),
      backups(s), note(s),
      el("button", {type: "button", class: "quiet", text: t("cancel"), click: close})]);
  }

  function confirmReplace(r, backup) {
    show("confirm", [
      el("h2", {text: t("holds")}), summary(r),
      el("p", {text: t(backup ? "confirm_restore" : "confirm_import")}),
      el("div", {class: "row"}, [
        el("button", {type: "button", id: "transfer-yes", text: t(backup ? "restore" : "replace"),
                      click: function () { Module._leaf_transfer_confirm(1); }}),
        el("button", {type: "button", id: "transfer-no", class: "quiet", text: t("cancel"),
                      click: function () { Module._leaf_transfer_confirm(0); close(); }})])]);
  }

  function changed() {
    var s = core(), r = s.last;
    if (!r || r.kind !== "check") return;
    if (!r.ok) showImport(r.reason || "damaged");
    else confirmReplace(r, r.from === "backup");
  }

  // After the first purchase, the browser is asked once (ever) to keep the storage.
  function purchased() {
    if (!navigator.storage || !navigator.storage.persist) return;
    try { if (localStorage.getItem(ASKED)) return; localStorage.setItem(ASKED, "1"); } catch (e) {}
    navigator.storage.persist().then(function (kept) { Module._leaf_storage_persisted(kept ? 1 : 0); },
                                     function () { Module._leaf_storage_persisted(0); });
  }

  return {
    start: function () {
      var asked = false;
      try { asked = !!localStorage.getItem(ASKED); } catch (e) {}
      if (asked && navigator.storage && navigator.storage.persisted)
        navigator.storage.persisted().then(function (kept) {
          Module._leaf_storage_persisted(kept ? 1 : 0);
        });
    },
    core: function (what, code) {
      if (what === "export") showExport(code);
      else if (what === "import") showImport(null);
      else if (what === "changed") changed();
      else if (what === "purchase") purchased();
      else if (what === "restart") { close(); location.reload(); }
    },
  };
})();
