// What a page with a canvas the size of the game's can show at a CPU slowdown in this Chromium,
// whatever it draws: a page of nothing but a full-window canvas (390x844 at three device pixels,
// as the phone the tests use) that changes one small rectangle a frame, beside the same page
// that changes nothing and one whose canvas has half the device pixels each way. Without a GPU,
// Chromium hands each changed canvas to the compositor by copying all of its pixels on the
// page's own (slowed) thread: the figure for the small rectangle is the most frames a second any
// canvas game of this size can show here at that slowdown. Smoothed discs show what painting
// costs; the same discs painted in a worker that the canvas is handed to show what the slowdown
// leaves out: it slows the page's thread, not a worker's.
// Run:  node bench/web_canvas_floor.mjs [RATE]
import {launch, phone} from "../tests/web/harness.mjs";

const rate = Number(process.argv[2] || 4);
// The painting of a frame, as a function's source: run on the page, or in a worker the canvas is
// handed to (the DevTools slowdown is the page thread's, not a worker's).
const painting = (paint, discs) => `
  function frame(t) {
    if (${paint}) {
      ctx.fillStyle = "#e8dcc6";
      ctx.fillRect(100, 300, 120, 320);
      ctx.fillStyle = "#3a7d44";
      ctx.fillRect(120, 400 + 100 * Math.sin(t / 300), 80, 80);
    }
    for (let i = 0; i < ${discs}; i++) {
      ctx.beginPath();
      ctx.arc(200 + (i % 10) * 70, 900 + Math.floor(i / 10) * 40 + 20 * Math.sin(t / 300), 40,
              0, 2 * Math.PI);
      ctx.fillStyle = i % 2 ? "#fff8e8" : "#f2c230";
      ctx.fill();
    }
    shown++;
    requestAnimationFrame(frame);
  }
  function begin(canvas) {
    ctx = canvas.getContext("2d", {alpha: false});
    ctx.fillStyle = "#e8dcc6";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    requestAnimationFrame(frame);
  }`;
const page = (paint, scale, discs, worker) => `<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<body style="margin:0"><canvas style="width:100vw;height:100vh;display:block"></canvas><script>
  const c = document.querySelector("canvas");
  c.width = Math.round(innerWidth * devicePixelRatio * ${scale});
  c.height = Math.round(innerHeight * devicePixelRatio * ${scale});
  const source = ${JSON.stringify(painting(paint, discs))};
  if (${worker}) {
    const w = new Worker(URL.createObjectURL(new Blob([
      "let ctx, shown = 0;" + source +
      "onmessage = (e) => e.data.canvas ? begin(e.data.canvas) : postMessage(shown);"])));
    const off = c.transferControlToOffscreen();
    w.postMessage({canvas: off}, [off]);
    window.shown = () => new Promise((done) => { w.onmessage = (e) => done(e.data); w.postMessage(0); });
  } else {
    let ctx, shown = 0;
    eval(source);
    begin(c);
    window.shown = async () => shown;
  }
</script>`;

const browser = await launch();
console.log(`at ${rate}x, frames a second over 3 s:`);
for (const [name, paint, scale, discs, worker] of [
  ["a canvas that does not change", false, 1, 0, false],
  ["one small rectangle a frame", true, 1, 0, false],
  ["100 smoothed discs a frame", true, 1, 100, false],
  ["300 smoothed discs a frame", true, 1, 300, false],
  ["300 discs, half the pixels each way", true, 0.5, 300, false],
  ["300 discs, painted in a worker", true, 1, 300, true],
  ["600 discs, painted in a worker", true, 1, 600, true],
]) {
  const {context, page: tab} = await phone(browser);
  await tab.setContent(page(paint, scale, discs, worker));
  const cdp = await context.newCDPSession(tab);
  await cdp.send("Emulation.setCPUThrottlingRate", {rate});
  await tab.waitForTimeout(1000);
  const before = await tab.evaluate(() => window.shown());
  await tab.waitForTimeout(3000);
  const fps = ((await tab.evaluate(() => window.shown())) - before) / 3;
  const size = await tab.evaluate(() => {
    const c = document.querySelector("canvas");
    return `${c.width}x${c.height}`;
  });
  console.log(`${fps.toFixed(1).padStart(6)}  ${name} (${size})`);
  await context.close();
}
await browser.close();
