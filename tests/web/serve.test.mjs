// ./play's server (scripts/serve.mjs) as a phone on the network meets it, on a small site of its
// own: each file with the build's compressed copy, caching and ranges; nothing outside the site,
// not through a link either; and, run under a low file limit as ./play runs it, still serving
// after hundreds of downloads cut short, a folder in a copy's place and more connections than
// it may open files. No browser is needed.
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import {mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync, utimesSync,
        writeFileSync} from "node:fs";
import {request} from "node:http";
import {connect} from "node:net";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {after, before, test} from "node:test";
import {fileURLToPath} from "node:url";
import {brotliCompressSync, gzipSync} from "node:zlib";

const serveScript = fileURLToPath(new URL("../../scripts/serve.mjs", import.meta.url));
const kFileLimit = 256;
const big = Buffer.alloc(8 << 20, "leafnook ");  // long enough to be cut short mid-way

let scratch, site, child, port;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), "leafnook-serve-"));
  site = join(scratch, "site");
  const outside = join(scratch, "outside");
  mkdirSync(site);
  mkdirSync(outside);
  const put = (name, data) => writeFileSync(join(site, name), data);
  put("index.html", "<p>home</p>");
  put("index.html.br", brotliCompressSync("<p>home</p>"));
  put("index.html.gz", gzipSync("<p>home</p>"));
  put("app.js", "console.log(1);");
  put("app.js.gz", gzipSync("console.log(1);"));
  put("stale.js", "new();");
  put("stale.js.br", brotliCompressSync("old();"));
  const past = new Date(Date.now() - 3600_000);
  utimesSync(join(site, "stale.js.br"), past, past);  // older than its file
  put("folder.js", "folder();");
  mkdirSync(join(site, "folder.js.br"));  // a folder in place of a copy
  put("folder.js.gz", gzipSync("folder();"));
  put("big.bin", big);
  writeFileSync(join(outside, "secret.txt"), "secret");
  writeFileSync(join(outside, "evil.br"), brotliCompressSync("evil();"));
  symlinkSync(join(outside, "secret.txt"), join(site, "link.txt"));
  symlinkSync(outside, join(site, "linked"));
  symlinkSync(join(site, "index.html"), join(site, "inner.html"));  // a link inside is fine
  put("plain.js", "plain();");
  symlinkSync(join(outside, "evil.br"), join(site, "plain.js.br"));

  // As ./play runs it, but allowed only a few open files.
  child = spawn("sh", ["-c", `ulimit -n ${kFileLimit} && exec node "$0" --port 0 "$1"`,
                       serveScript, site], {stdio: ["ignore", "pipe", "inherit"]});
  port = await new Promise((done, fail) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) done(Number(m[1]));
    });
    child.on("exit", (code) => fail(new Error(`the server ended at once (${code})`)));
  });
});

after(() => {
  child?.kill();
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

function get(path, headers = {}, method = "GET") {
  return new Promise((done, fail) => {
    const req = request({host: "127.0.0.1", port, path, method, headers, agent: false}, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => done({status: res.statusCode, headers: res.headers,
                                body: Buffer.concat(chunks)}));
    });
    req.on("error", fail);
    req.end();
  });
}

const openFiles = () => readdirSync(`/proc/${child.pid}/fd`).length;

test("each file comes as a host sends it: its copy, its type, 304 and ranges", async () => {
  const br = {"accept-encoding": "gzip, br"};
  const cases = [
    {path: "/", headers: br, status: 200, encoding: "br", type: /^text\/html/},
    {path: "/index.html", headers: {"accept-encoding": "br;q=0, gzip"}, status: 200,
     encoding: "gzip"},
    {path: "/index.html", headers: {}, status: 200, body: "<p>home</p>"},
    {path: "/app.js", headers: br, status: 200, encoding: "gzip", type: /^text\/javascript/},
    {path: "/stale.js", headers: br, status: 200, body: "new();"},  // its copy is older
    {path: "/folder.js", headers: br, status: 200, encoding: "gzip"},
    {path: "/inner.html", headers: {}, status: 200, body: "<p>home</p>"},
    {path: "/index.html", headers: {range: "bytes=3-6"}, status: 206, body: "home"},
    {path: "/missing.js", headers: {}, status: 404},
    {path: "/%E0%A4%A", headers: {}, status: 400},
    {path: "/%00", headers: {}, status: 400},
  ];
  for (const c of cases) {
    const r = await get(c.path, c.headers);
    const what = `${c.path} ${JSON.stringify(c.headers)}`;
    assert.equal(r.status, c.status, what);
    if (c.status >= 300) continue;
    assert.equal(r.headers["content-encoding"], c.encoding, what);
    if (c.type) assert.match(r.headers["content-type"], c.type, what);
    if (c.body) assert.equal(r.body.toString(), c.body, what);
    assert.equal(r.headers["cache-control"], "no-cache", what);
  }
  const first = await get("/app.js", br);
  const again = await get("/app.js", {...br, "if-none-match": first.headers.etag});
  assert.equal(again.status, 304);
  assert.equal((await get("/", {}, "HEAD")).body.length, 0);
  assert.equal((await get("/", {}, "POST")).status, 405);
});

test("nothing outside the site is served, not through a link either", async () => {
  for (const path of ["/link.txt", "/linked/secret.txt", "/../outside/secret.txt",
                      "/%2e%2e/outside/secret.txt", "/..%2foutside%2fsecret.txt"])
    assert.equal((await get(path)).status, 404, path);
  const plain = await get("/plain.js", {"accept-encoding": "br"});
  assert.equal(plain.headers["content-encoding"], undefined, "its copy is a link out of the site");
  assert.equal(plain.body.toString(), "plain();");
});

// Each download is cut short after its first bytes, a few dozen at a time.
async function abortDownloads(count, together) {
  for (let done = 0; done < count; done += together) {
    await Promise.all(Array.from({length: Math.min(together, count - done)}, () =>
        new Promise((finish) => {
          const s = connect(port, "127.0.0.1", () =>
              s.write("GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n"));
          s.once("data", () => s.destroy());
          s.on("close", finish);
          s.on("error", () => {});
        })));
  }
}

async function settles(limit) {
  for (let i = 0; i < 50 && openFiles() > limit; i++)
    await new Promise((r) => setTimeout(r, 100));
  return openFiles();
}

test(`300 downloads cut short under a limit of ${kFileLimit} open files leave none open`,
     async (t) => {
  const before = openFiles();
  await abortDownloads(300, 30);
  const open = await settles(before + 4);
  t.diagnostic(`open files: ${before} before the downloads, ${open} after them`);
  assert.ok(open <= before + 4, `${open} files open, ${before} before the downloads`);
  const r = await get("/big.bin");
  assert.equal(r.status, 200);
  assert.equal(r.body.length, big.length, "and a whole download still comes whole");
});

test("more connections at once than it may open files: it still serves after them", async (t) => {
  const before = openFiles();
  const sockets = await Promise.all(Array.from({length: kFileLimit + 100}, () =>
      new Promise((done) => {
        const s = connect(port, "127.0.0.1", () => done(s));
        s.on("error", () => done(s));
      })));
  await new Promise((r) => setTimeout(r, 300));
  const held = openFiles();
  for (const s of sockets) s.destroy();
  const open = await settles(before + 4);
  t.diagnostic(`open files: ${before} before ${sockets.length} connections, ${held} while ` +
               `they were open, ${open} after them`);
  assert.ok(open <= before + 4, `${open} files open`);
  assert.equal(child.exitCode, null, "the server is still up");
  assert.equal((await get("/")).status, 200);
});
