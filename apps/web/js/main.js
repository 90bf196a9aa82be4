// The page around the game core (app.js in the site): the canvas it draws on, the events it
// hears, and the browser services it calls. The core sees device pixels.
//
// The page's code, by file: main.js (this: the start, the screen, the page's lifecycle and the
// frames), code.js (the game's code in two parts), painting.js (the painter on the page and in
// its worker), painter.js, regions.js and icons.js (the painter itself, which worker.js makes the
// painter's own file), input.js (touches, keys, input held while the code comes), services.js
// (log, test video, vibration, sound, analytics, offline play), tabs.js (one tab plays the game at
// a time), transfer.js (export, import, backups, kept storage). constants.js is made from the
// C++ headers as the page is built (tools/constants.mjs).
import {code, fetchRestAfterFirstFrame, instantiate, restComing, restIn, whenRestLinked}
    from "./code.js";
import {PageEvent} from "./constants.js";
import {dropInput, listen, listenKeys, onInput, releaseInput} from "./input.js";
import {beginFrame, canvases, draw, endFrame, loadPainter, measureText, paintingApi,
        resizePainter, startPainting} from "./painting.js";
import {keepOffline, services} from "./services.js";
import {Tabs} from "./tabs.js";
import {transfer} from "./transfer.js";

// Emscripten's glue (leafnook.js, loaded after this) takes its settings from the global Module
// and adds the core's exports to it.
const Module = window.Module = {
  instantiateWasm: (imports, done) => instantiate(imports, done),
  onRuntimeInitialized: () => { runtime = true; startWhenReady(); },
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};

const decoder = new TextDecoder("utf-8");
let dpr = window.devicePixelRatio || 1;
let started = false, runtime = false, painter = false;
// Whether this tab plays the game or waits for another (tabs.js): known before the core starts,
// which waits for it; null until then.
let playingHere = null;
const tabs = Tabs(() => {
  if (!started) {  // nothing to save yet: it starts waiting
    playingHere = false;
    return true;
  }
  return Module._leaf_tab_yield() === 1;
});
tabs.known.then((playing) => {
  if (playingHere === null) playingHere = playing;
  startWhenReady();
});
// While the room rests its next frame waits on a timer (see frame in startWhenReady); wake() runs
// it at the next display frame instead.
let wake = () => {};
// The player's wish for less motion, as the browser states it; the game then only fades.
const lessMotion = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;

function screenPixels() {
  return [Math.max(1, Math.round(window.innerWidth * dpr)),
          Math.max(1, Math.round(window.innerHeight * dpr))];
}

function insets() {
  const s = getComputedStyle(document.getElementById("safe"));
  return [parseFloat(s.paddingLeft) || 0, parseFloat(s.paddingTop) || 0,
          parseFloat(s.paddingRight) || 0, parseFloat(s.paddingBottom) || 0];
}

function display() {
  Module._leaf_display(dpr, lessMotion && lessMotion.matches ? 1 : 0);
}

function layout() {
  const size = paintingApi.size(), s = insets();
  Module._leaf_resize(size[0], size[1], s[0] * dpr, s[1] * dpr, s[2] * dpr, s[3] * dpr);
}

function resize() {
  dpr = window.devicePixelRatio || 1;
  resizePainter(screenPixels());
  if (!started) return;
  wake();
  display();
  layout();
}

function firstFrame() {
  window.leafnookFirstFrameAt = performance.now();
  const loading = document.getElementById("loading");
  if (loading) loading.remove();
  // Once this frame is on screen.
  setTimeout(() => fetchRestAfterFirstFrame(releaseInput), 0);
  if (restIn()) keepOffline();
}

whenRestLinked(() => {
  if (started) Module._leaf_rest_coming(0);
  if (paintingApi.frames()) keepOffline();
}, releaseInput);

// Once the core and the painter are there, and whether this tab plays is known.
function startWhenReady() {
  if (!runtime || !painter || playingHere === null || started) return;
  started = true;
  resize();
  const lang = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
  const query = new URLSearchParams(location.search);
  const sample = query.get("scene") === "sample" ? 1 : 0;
  // Until the rest has come, a new player has done nothing that needs saving, and saving would
  // need it (a page being left may fetch nothing): the game waits to save on its own.
  if (restComing()) Module._leaf_rest_coming(1);
  Module.ccall("leaf_start", null, ["number", "number", "string", "number", "number"],
               [paintingApi.size()[0], paintingApi.size()[1], lang, sample, playingHere ? 0 : 1]);
  transfer.start();
  display();
  if (lessMotion && lessMotion.addEventListener) lessMotion.addEventListener("change", display);
  layout();
  // A finger cursor that follows the pointer, for recording videos of the game.
  if (query.get("cursor") === "1") Module._leaf_cursor();
  // The testers' debug panel; in every build, hidden unless asked for.
  if (query.get("debug") === "1") Module._leaf_debug_panel();

  for (const c of canvases()) listen(Module, c, () => dpr);
  listenKeys(Module);
  document.addEventListener("gesturestart", (e) => e.preventDefault());
  window.addEventListener("resize", resize);
  window.addEventListener("orientationchange", resize);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", resize);
  const lifecycle = (what) => Module._leaf_lifecycle(what);
  document.addEventListener("visibilitychange", () => {
    const hidden = document.visibilityState === "hidden";
    if (hidden) dropInput();
    lifecycle(hidden ? PageEvent.Hidden : PageEvent.Visible);
    if (!hidden) wake();
  });
  window.addEventListener("pagehide", () => {
    dropInput();
    lifecycle(PageEvent.PageHide);
  });
  window.addEventListener("blur", () => lifecycle(PageEvent.Blur));
  window.addEventListener("focus", () => lifecycle(PageEvent.Focus));
  document.getElementById("ads-close").addEventListener("click", () => Module._leaf_ads_close());

  let last = performance.now(), restTimer = 0;
  const frame = (t) => {
    const dt = Math.max(0, (t - last) / 1000);
    last = t;
    beginFrame();
    const begin = performance.now();
    const pause = Module._leaf_frame(dt);
    endFrame(performance.now() - begin);
    // A room at rest asks for its frames further apart; input brings the next one at once.
    if (pause > 0) {
      restTimer = setTimeout(() => {
        restTimer = 0;
        requestAnimationFrame(frame);
      }, pause * 1000);
    } else {
      requestAnimationFrame(frame);
    }
  };
  wake = () => {
    if (!restTimer) return;
    clearTimeout(restTimer);
    restTimer = 0;
    requestAnimationFrame(frame);
  };
  onInput(wake);
  requestAnimationFrame(frame);
}

// The settings card's export and import (EM_JS in main.cpp).
window.LeafnookTransfer = transfer;

// What the core calls (EM_JS in main.cpp and web_store.cpp) and the tests use.
window.Leafnook = Object.assign({
  draw,
  measure: measureText,
  decode: (ptr, len) => len ? decoder.decode(HEAPU8.subarray(ptr, ptr + len)).split("\0") : [],
  // Runs one automation script line in the page, as `leafnook run` would: only the test page has
  // the driver.
  run(line) {
    if (!Module._leaf_run) return "error: this page has no automation driver";
    return Module.ccall("leaf_run", "string", ["string"], [line]);
  },
  code,
  // The notice's "Play here" (leaf::Tabs::PlayHere).
  playHere: () => tabs.playHere(),
}, services, paintingApi);

loadPainter("painter.js", (url) => {
  startPainting(document.getElementById("game"), screenPixels(), url,
                {firstFrame, restored: resize});
  painter = true;
  startWhenReady();
});
