// The browser services the core calls on: the log, the test video's overlay, vibration, sound,
// analytics, and offline play. Storage lives in the core's web store (web_store.cpp).
import {HapticPattern} from "./constants.js";

let audio = null;

// Sound may start only from the player's own gesture: the first touch makes the audio context.
export function unlockAudio() {
  if (audio || !window.AudioContext) return;
  try { audio = new AudioContext(); } catch (e) { audio = null; }
}

// The game's effects, synthesised: each clip name is a short run of notes (Hz) and a tone.
const tunes = {
  coin: [[988, 0], [1319, 0.07]], like: [[660, 0], [880, 0.09]],
  buy: [[523, 0], [659, 0.08], [784, 0.16]], upgraded: [[392, 0], [523, 0.1], [784, 0.2]],
  build: [[196, 0], [262, 0.1]], chest: [[523, 0], [659, 0.1], [784, 0.2], [1047, 0.3]],
  reward: [[784, 0], [1047, 0.1]], upgrade: [[440, 0], [554, 0.06]], tap: [[880, 0]],
  sell: [[784, 0], [659, 0.08], [523, 0.16]], claim: [[659, 0], [784, 0.08], [988, 0.16]],
  repot: [[330, 0], [440, 0.08]], spot: [[523, 0], [784, 0.1]],
};

export const services = {
  print(line, isError) { (isError ? console.error : console.log)(line); },
  adsOverlay(showing, placement, seconds) {
    const el = document.getElementById("ads");
    el.style.display = showing ? "flex" : "none";
    document.getElementById("ads-placement").textContent = placement;
    document.getElementById("ads-seconds").textContent = showing ? seconds + " s" : "";
  },
  vibrate(pattern) {
    if (!navigator.vibrate) return;
    // Anything else, Light included, is one short tap.
    navigator.vibrate(pattern === HapticPattern.Success ? [30, 40, 30]
                      : pattern === HapticPattern.Failure ? [80, 60, 80] : 15);
  },
  sound(clip, volume) {
    if (!audio) return;
    let notes = tunes[clip];
    if (!notes) {
      let h = 0;
      for (let i = 0; i < clip.length; i++) h = (h * 31 + clip.charCodeAt(i)) >>> 0;
      notes = [[440 + (h % 8) * 110, 0]];
    }
    const t0 = audio.currentTime;
    for (const [frequency, after] of notes) {
      const osc = audio.createOscillator(), gain = audio.createGain();
      osc.type = clip === "build" ? "triangle" : "sine";
      osc.frequency.value = frequency;
      const at = t0 + after;
      gain.gain.setValueAtTime(0.0001, t0);
      gain.gain.setValueAtTime(0.12 * volume, at);
      gain.gain.exponentialRampToValueAtTime(0.001, at + 0.18);
      osc.connect(gain).connect(audio.destination);
      osc.start(at);
      osc.stop(at + 0.2);
    }
  },
  analytics(line, endpoint) {
    console.log("[analytics] " + line);
    if (endpoint && navigator.sendBeacon) navigator.sendBeacon(endpoint, line);
  },
};

// Offline play: the service worker, asked for once the first frame is drawn and all the code is
// in, so that it takes nothing from the page's start. A page no worker served hands it the
// addresses it fetched, which it keeps from the browser's cache: no file is downloaded twice (see
// sw.js). window.leafnookOffline tells the tests: "kept" once a first visit's files are kept.
let offlineAsked = false;
export function keepOffline() {
  if (offlineAsked) return;
  offlineAsked = true;
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  const sw = navigator.serviceWorker, served = !!sw.controller;
  sw.addEventListener("message", (e) => {
    if (e.data && "kept" in e.data) window.leafnookOffline = e.data.error ? "failed" : "kept";
  });
  sw.register("sw.js").then((registration) => {
    const w = registration.installing || registration.waiting || registration.active;
    if (served || !w) return;
    const fetched = [location.href.split("#")[0]].concat(
        performance.getEntriesByType("resource").map((e) => e.name));
    w.postMessage({keep: fetched.filter((url) => url.indexOf(location.origin + "/") === 0)});
  }).catch((e) => {
    console.warn("Leafnook: offline play is not available: " + e);
  });
}
