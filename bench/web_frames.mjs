// What the page costs and shows in the browser, for bench/web_bench.mjs: the CPU its threads
// take (from /proc, as the kernel counts it), the frames it paints (the page's own counter) and
// the frames the browser presents (a trace of the display compositor: each draw and swap of the
// screen), and a browser with every one of its threads slowed, on one core at a quarter of its
// time (a cgroup's CPU quota and taskset; set up here, as root, and removed after).
import {execFileSync} from "node:child_process";
import {chmodSync, existsSync, mkdirSync, readFileSync, rmdirSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";

import {chromiumPath, launch} from "../tests/web/harness.mjs";

// The seconds of CPU (user and system) a thread has used, from /proc; null once it is gone.
function threadSeconds(pid, tid) {
  try {
    const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return (Number(fields[11]) + Number(fields[12])) / 100;  // utime, stime in clock ticks
  } catch {
    return null;
  }
}

// A trace of the page for `ms`, with what it tells: the frames the display presented, the
// threads of the page's renderer (its main thread, the painter's worker, its compositor) and of
// the display compositor, each as {pid, tid}.
export async function traced(context, page, ms) {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on("Tracing.dataCollected", (d) => events.push(...d.value));
  const complete = new Promise((done) => cdp.once("Tracing.tracingComplete", done));
  await cdp.send("Tracing.start", {
    transferMode: "ReportEvents",
    traceConfig: {includedCategories: ["toplevel", "cc", "viz", "blink", "devtools.timeline"]},
  });
  await page.waitForTimeout(ms);
  await cdp.send("Tracing.end");
  await complete;
  await cdp.detach();
  const names = new Map();
  for (const e of events)
    if (e.ph === "M" && e.name === "thread_name") names.set(`${e.pid}:${e.tid}`, e.args.name);
  const name = (e) => names.get(`${e.pid}:${e.tid}`) || "";
  // The page's renderer is the one that ran animation frames.
  const main = events.find((e) => e.name === "FireAnimationFrame" && name(e) === "CrRendererMain");
  const thread = (pid, wanted) => {
    for (const [key, n] of names) {
      const [p, t] = key.split(":").map(Number);
      if ((pid === null || p === pid) && n === wanted) return {pid: p, tid: t};
    }
    return null;
  };
  const presented = events.filter((e) => e.name === "Graphics.Pipeline" && e.ph === "X" &&
                                         e.args?.chrome_graphics_pipeline?.step === "STEP_DRAW_AND_SWAP" &&
                                         name(e) === "VizCompositorThread").length;
  const pid = main ? main.pid : null;
  return {
    presented: presented * 1000 / ms,
    threads: {
      page: main ? {pid, tid: main.tid} : null,
      worker: pid !== null ? thread(pid, "DedicatedWorker thread") : null,
      compositor: pid !== null ? thread(pid, "Compositor") : null,
      display: thread(null, "VizCompositorThread"),
    },
  };
}

// The share of a core each of `threads` used over `ms` ({name: share}, with "page+worker"), and
// the frames the page painted a second meanwhile.
export async function cpuShare(page, threads, ms) {
  const read = () => Object.fromEntries(Object.entries(threads).map(
      ([k, t]) => [k, t ? threadSeconds(t.pid, t.tid) : null]));
  const paints = () => page.evaluate(() => Leafnook.frames());
  const a = read(), p0 = await paints(), t0 = Date.now();
  await page.waitForTimeout(ms);
  const b = read(), p1 = await paints(), seconds = (Date.now() - t0) / 1000;
  const share = {};
  for (const k in threads)
    share[k] = a[k] === null || b[k] === null ? null : (b[k] - a[k]) / seconds;
  share["page+worker"] = (share.page || 0) + (share.worker || 0);
  return {share, painted: (p1 - p0) / seconds};
}

// A browser whose every thread runs on one core, at `quota` of its time: Chromium started
// through a script that first moves itself into a cgroup with that CPU quota. Returns
// {browser, how, close}; where cgroups cannot be written, only the core is set (and `how` says
// so).
export async function slowedBrowser(quota = 0.25) {
  const cores = Number(execFileSync("nproc").toString().trim());
  const core = Math.max(0, cores - 1);
  const group = `/sys/fs/cgroup/cpu/leafnook-bench-${process.pid}`;
  let how = `one core (cpu ${core}) at a ${Math.round(quota * 100)} % share`;
  let limited = false;
  try {
    mkdirSync(group);
    writeFileSync(join(group, "cpu.cfs_period_us"), "100000");
    writeFileSync(join(group, "cpu.cfs_quota_us"), String(Math.round(quota * 100000)));
    limited = true;
  } catch (e) {
    how = `one core (cpu ${core}), at its full share: the cgroup could not be made (${e.code})`;
  }
  const script = join(tmpdir(), `leafnook-slowed-chromium-${process.pid}.sh`);
  writeFileSync(script, "#!/bin/sh\n" +
                (limited ? `echo $$ > ${group}/cgroup.procs\n` : "") +
                `exec taskset -c ${core} ${chromiumPath()} "$@"\n`);
  chmodSync(script, 0o755);
  const browser = await launch(script);
  const close = async () => {
    await browser.close();
    if (!limited) return;
    // The group empties as the browser's processes end.
    for (let i = 0; i < 50 && existsSync(group); i++) {
      try {
        rmdirSync(group);
      } catch {
        await new Promise((done) => setTimeout(done, 100));
      }
    }
  };
  return {browser, how, close};
}

