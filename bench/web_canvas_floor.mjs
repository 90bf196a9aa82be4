// What a page with a canvas the size of the game's can show at a CPU slowdown in this Chromium,
// whatever it draws: a page of nothing but a full-window canvas (390x844 at three device pixels,
// as the phone the tests use) that changes one small rectangle a frame, beside the same page
// that changes nothing and one whose canvas has half the device pixels each way. Without a GPU,
// Chromium hands each changed canvas to the compositor by copying all of its pixels on the
// page's own (slowed) thread: the figure for the small rectangle is the most frames a second any
// canvas game of this size can show here at that slowdown.
// Run:  node bench/web_canvas_floor.mjs [RATE]
import {launch, phone} from "../tests/web/harness.mjs";

const rate = Number(process.argv[2] || 4);
const page = (paint, scale, discs) => `<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<body style="margin:0"><canvas style="width:100vw;height:100vh;display:block"></canvas><script>
  const c = document.querySelector("canvas");
  c.width = Math.round(innerWidth * devicePixelRatio * ${scale});
  c.height = Math.round(innerHeight * devicePixelRatio * ${scale});
  const ctx = c.getContext("2d", {alpha: false});
  ctx.fillStyle = "#e8dcc6";
  ctx.fillRect(0, 0, c.width, c.height);
  window.shown = 0;
  requestAnimationFrame(function frame(t) {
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
    window.shown++;
    requestAnimationFrame(frame);
  });
</script>`;

const browser = await launch();
console.log(`at ${rate}x, frames a second over 3 s:`);
for (const [name, paint, scale, discs] of [["a canvas that does not change", false, 1, 0],
                                           ["one small rectangle a frame", true, 1, 0],
                                           ["100 smoothed discs a frame", true, 1, 100],
                                           ["300 smoothed discs a frame", true, 1, 300],
                                           ["300 discs, half the pixels each way", true, 0.5, 300]]) {
  const {context, page: tab} = await phone(browser);
  await tab.setContent(page(paint, scale, discs));
  const cdp = await context.newCDPSession(tab);
  await cdp.send("Emulation.setCPUThrottlingRate", {rate});
  await tab.waitForTimeout(1000);
  const before = await tab.evaluate(() => window.shown);
  await tab.waitForTimeout(3000);
  const fps = ((await tab.evaluate(() => window.shown)) - before) / 3;
  const size = await tab.evaluate(() => {
    const c = document.querySelector("canvas");
    return `${c.width}x${c.height}`;
  });
  console.log(`${fps.toFixed(1).padStart(6)}  ${name} (${size})`);
  await context.close();
}
await browser.close();
