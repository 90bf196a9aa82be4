// The page's side of painting: the painter runs in a worker where a canvas can be handed to one,
// else on this thread. A worker is slow to start, so the first frames are painted here all the
// same, on the page's canvas, and the worker's canvas, under it, is shown once the worker has
// painted a frame (the page's canvas is then taken away); a worker that fails before that is let
// go. A worker is given one list at a time: a list that comes while it paints waits, replaced by
// any newer one, so that a slow painter shows the latest frames instead of falling behind.
//
// The painter's code is its own file (worker.js, painter.js in the site), fetched once: the
// worker is started from the same bytes the page runs, so a new player's first load downloads it
// only once.

let canvas = null;        // the canvas shown (the worker's once it has taken over)
let size = [1, 1];        // the canvas's pixels, as the painter was last told them
let measure = null;       // text widths for the core's label fitting
let worker = null, paintHere = null;
let painting = false, waiting = null, unsettled = false, spare = null;
let workerCanvas = null;  // the worker's, until it is shown
let regionStats = {}, regionsBefore = {};
let frames = 0;           // frames painted
let sent = 0;             // lists handed to the worker
let toldHere = 0, toldThere = 0;  // frames each painter has painted
let hooks = null;
// What the page's frames cost, summed since the page started, for the web benchmark: the page's
// frame call without the painting it calls, and the painting alone, wherever it ran.
const frameTimes = window.leafnookFrameTimes = {frames: 0, wasmMs: 0, canvasMs: 0, painter: ""};
let paintedHereMs = 0;    // painted on this thread during the current frame call
let drew = false;         // the current frame call handed the painter a list

// Fetches the painter's file and runs it on the page; then `done` with the URL of its bytes. A
// page reloaded at some instants sees its first fetch of the file fail (the one matched with the
// preload in index.html): it is asked for once more, as the wasm is.
export function loadPainter(file, done) {
  const get = () => fetch(file, {credentials: "same-origin"}).then((r) => {
    if (!r.ok) throw new Error("HTTP " + r.status);
    return r.blob();
  });
  get().catch(get).then((bytes) => {
    const url = URL.createObjectURL(new Blob([bytes], {type: "text/javascript"}));
    const script = document.createElement("script");
    script.src = url;
    script.onload = () => done(url);
    script.onerror = () => console.error("Leafnook: the painter's code did not run");
    document.head.append(script);
  }).catch((e) => {
    console.error("Leafnook: the painter could not be loaded: " + e);
  });
}

// Starts painting on `page` (the canvas in the page) at `pixels`, with the painter run from
// `url`. hooks.firstFrame: the first frame is painted; hooks.restored: the browser gave a lost
// canvas back, blank.
export function startPainting(page, pixels, url, given) {
  const {Painter, Widths} = self.leafnookPainter;
  canvas = page;
  size = pixels;
  hooks = given;
  measure = Widths(document.createElement("canvas").getContext("2d"));
  canvas.width = size[0];
  canvas.height = size[1];
  paintHere = Painter(canvas, (r) => painted(r, false), measure);
  frameTimes.painter = "page";
  let w = null;
  try {
    // On one core a worker paints only between the page's own frames, and the browser then shows
    // fewer of them than the page's thread painting itself (bench/web_bench.mjs).
    if (canvas.transferControlToOffscreen && window.Worker && window.OffscreenCanvas &&
        (navigator.hardwareConcurrency || 2) > 1 && new OffscreenCanvas(1, 1).getContext("2d")) {
      w = new Worker(url);
      const under = document.createElement("canvas");
      under.width = size[0];
      under.height = size[1];
      const offscreen = under.transferControlToOffscreen();
      w.onmessage = (e) => painted(e.data, true);
      w.onerror = (e) => {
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

// The widths the core's labels are fitted by.
export function measureText(text, family, px) { return measure(text, family, px); }

// The canvases that take the player's input: both, while the worker's waits under the page's.
export function canvases() { return [canvas, workerCanvas].filter(Boolean); }

// The worker has painted a frame on its canvas: shown from now on, over the page's. The browser
// puts a worker's first frames on the screen some frames after the worker has told of them (a
// canvas taken away two frames later left the screen blank for a frame): the page's, under it,
// fills in until then, and is taken away once that is surely over.
const HANDOVER_FRAMES = 30;
function showWorkerCanvas() {
  const page = canvas;
  canvas = workerCanvas;
  workerCanvas = paintHere = null;
  canvas.id = page.id;
  canvas.setAttribute("aria-label", page.getAttribute("aria-label"));
  regionsBefore = regionStats;
  regionStats = {};
  frameTimes.painter = "worker";
  canvas.style.zIndex = "1";
  let waited = 0;
  requestAnimationFrame(function later() {
    if (++waited < HANDOVER_FRAMES) requestAnimationFrame(later);
    else page.remove();
  });
}

function toPainter(m) {
  if (paintHere) paintHere(m);
  if (worker) worker.postMessage(m);
}

function sendWaiting() {
  const m = waiting;
  waiting = null;
  painting = true;
  sent++;
  worker.postMessage(m, [m.d.buffer]);
}

// The core's list of this frame (Leafnook.draw).
export function draw(d, strings) {
  drew = unsettled = true;
  if (paintHere) paintHere({d, strings});
  if (!worker) return;
  // d is the core's memory, which the next frame overwrites: it is copied, into the room of the
  // list that waits (this one replaces it) or of one the worker has given back, since a new
  // buffer a frame costs more than the copy.
  let room = waiting ? waiting.d.buffer : spare;
  if (!room || room.byteLength < d.byteLength) room = new ArrayBuffer(d.byteLength * 2);
  else if (room === spare) spare = null;
  const copy = new Float32Array(room, 0, d.length);
  copy.set(d);
  waiting = {d: copy, strings};
  if (!painting) sendWaiting();
}

// The canvas's pixels are now `pixels` (a turn of the phone, a window resized).
export function resizePainter(pixels) {
  if (pixels[0] === size[0] && pixels[1] === size[1]) return;
  // A list still waiting for the worker was laid out for the old size.
  if (waiting) spare = waiting.d.buffer;
  waiting = null;
  toPainter({size: size = pixels});
}

// Around each frame call of the core: what it cost without the painting it did here, and, once
// frames have stopped coming, the last one painted whole (see settle in the painter).
export function beginFrame() {
  paintedHereMs = 0;
  drew = false;
}
export function endFrame(ms) {
  if (!drew && unsettled && !waiting) {
    unsettled = false;
    toPainter({settle: true});
  }
  frameTimes.frames++;
  frameTimes.wasmMs += ms - paintedHereMs;
}

// What a painter tells after each paint (`fromWorker`: the worker's painter).
function painted(r, fromWorker) {
  if (r.spare) spare = r.spare;
  if (r.restored) return hooks.restored();
  const fresh = r.frames !== (fromWorker ? toldThere : toldHere);  // else painted whole at rest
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
  if (frames === 1) hooks.firstFrame();
}

// For the page's object (main.js) and the tests.
export const paintingApi = {
  frames: () => frames,
  // Once the lists the painter has been handed so far are on the screen.
  painted() {
    const target = sent + (waiting ? 1 : 0);
    return new Promise((done) => {
      (function check() {
        if (!worker || workerCanvas || toldThere >= target)
          requestAnimationFrame(() => requestAnimationFrame(done));
        else setTimeout(check, 4);
      })();
    });
  },
  // Each frame painted in part is compared with the same frame painted whole; regions() counts
  // frames painted whole, in part, not at all and whole again at rest, and the mismatches, on
  // the canvas shown then.
  checkRegions(on) { toPainter({check: !!on}); },
  regions() {
    const sum = Object.assign({}, regionStats);
    for (const k in regionsBefore) sum[k] = (sum[k] || 0) + regionsBefore[k];
    return sum;
  },
  // The canvas's pixels: once handed to the painter's worker, the canvas itself no longer says.
  size: () => size.slice(),
};
