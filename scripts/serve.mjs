#!/usr/bin/env node
// Serves a built site as a real host would: each file with its type, and the build's .br or .gz
// beside it instead of the file itself to a browser that accepts that encoding, so the player
// downloads the compressed bytes. ./play runs it, and the browser tests serve the site with it:
//   node scripts/serve.mjs [--host ADDRESS] [--port N] SITE
//
// It is meant to stay up on a network (./play --host 0.0.0.0): the streaming, ranges, ETags and
// conditional requests are send's (installed into scripts/tools by scripts/deps.sh web), which
// lets go of a file when its download is cut short; what could go wrong reading one (a folder in
// a file's place, too many open files) is answered, never thrown; and nothing outside SITE is
// served, not through a link either.
import {realpathSync, statSync} from "node:fs";
import {realpath, stat} from "node:fs/promises";
import {createServer} from "node:http";
import {createRequire} from "node:module";
import {extname, join, normalize, relative, resolve, sep} from "node:path";
import {fileURLToPath} from "node:url";

export const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml", ".png": "image/png", ".wav": "audio/wav", ".ogg": "audio/ogg",
  ".mp3": "audio/mpeg",
};

// The encodings an Accept-Encoding header allows, as "br;q=0" turns one off.
export function accepted(header = "") {
  const allowed = new Set();
  for (const part of header.split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) allowed.add(name);
  }
  return allowed;
}

// The build's compressed copy of `file` that the request accepts ({path, encoding}), or null.
// A copy older than its file is stale and never sent; one that is not a file (a folder in its
// place), or that a link takes outside `root` when one is given, is no copy.
export function preCompressed(file, acceptEncoding, root) {
  const allowed = accepted(acceptEncoding);
  for (const [suffix, encoding] of [[".br", "br"], [".gz", "gzip"]]) {
    if (!allowed.has(encoding)) continue;
    const path = file + suffix;
    try {
      const copy = statSync(path);
      if (!copy.isFile() || copy.mtimeMs < statSync(file).mtimeMs) continue;
      if (root && !inside(root, realpathSync(path))) continue;
    } catch {
      continue;  // none, or none to read
    }
    return {path, encoding};
  }
  return null;
}

function inside(root, path) {
  return path.startsWith(root + sep);
}

let sendLibrary;
function loadSend() {
  if (!sendLibrary) {
    try {
      sendLibrary = createRequire(new URL("./tools/package.json", import.meta.url))("send");
    } catch {
      throw new Error("the site server's library is not installed: run scripts/deps.sh web");
    }
  }
  return sendLibrary;
}

function answer(res, status, text) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  for (const name of res.getHeaderNames()) res.removeHeader(name);
  res.writeHead(status, {"Content-Type": "text/plain; charset=utf-8", "Cache-Control": "no-store"});
  res.end(text);
}

// The file a request names inside the site, by its real place: null when there is none or it
// would be outside the site.
async function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://x").pathname);
  } catch {
    return {status: 400};
  }
  if (path.includes("\0")) return {status: 400};
  let file = normalize(join(root, path));
  if (file === root || file.endsWith(sep)) file = join(file, "index.html");
  if (!inside(root, file)) return {status: 404};
  try {
    const real = await realpath(file);
    if (!inside(root, real) || !(await stat(real)).isFile()) return {status: 404};
  } catch {
    return {status: 404};
  }
  return {file};
}

// `send` takes a URL path under its root: the file's path there, each part encoded again.
function urlPath(root, file) {
  return "/" + relative(root, file).split(sep).map(encodeURIComponent).join("/");
}

export function siteServer(site) {
  const send = loadSend();
  const root = realpathSync(resolve(site));
  const server = createServer(async (req, res) => {
    try {
      if (req.method !== "GET" && req.method !== "HEAD") {
        res.writeHead(405, {Allow: "GET, HEAD"}).end();
        return;
      }
      const {file, status} = await fileFor(root, req.url);
      if (!file) {
        answer(res, status, status === 400 ? "bad path" : "not found");
        return;
      }
      const packed = preCompressed(file, req.headers["accept-encoding"], root);
      // Asked again on every load (the service worker keeps the offline copy), answered with
      // 304 while nothing changed.
      res.setHeader("Content-Type", types[extname(file)] || "application/octet-stream");
      res.setHeader("Cache-Control", "no-cache");
      res.setHeader("Vary", "Accept-Encoding");
      if (packed) res.setHeader("Content-Encoding", packed.encoding);
      send(req, urlPath(root, packed ? packed.path : file),
           {root, index: false, dotfiles: "allow", cacheControl: false})
          .on("error", (e) => {
            // Gone or changed since it was found (404), or a read that failed: too many open
            // files is a busy moment (503), anything else the server's own trouble (500).
            const busy = e.code === "EMFILE" || e.code === "ENFILE";
            const code = e.status === 404 ? 404 : busy ? 503 : 500;
            answer(res, code, code === 404 ? "not found" : "could not read the file");
          })
          .pipe(res);
    } catch {
      answer(res, 500, "could not read the file");
    }
  });
  // A connection that sends nothing, or stops reading, is let go instead of holding its socket
  // and file for good.
  server.headersTimeout = 20_000;
  server.requestTimeout = 30_000;
  server.setTimeout(60_000);
  return server;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let host = "127.0.0.1", port = 8080, root = "";
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "--host") host = args[++i];
    else if (args[i] === "--port") port = Number(args[++i]);
    else root = args[i];
  }
  if (!root || !host || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node scripts/serve.mjs [--host ADDRESS] [--port N] SITE");
    process.exit(2);
  }
  let server;
  try {
    server = siteServer(root);
  } catch (e) {
    console.error(`serve: ${e.code === "ENOENT" ? `no site at ${root}` : e.message}`);
    process.exit(1);
  }
  server.on("error", (e) => {
    // Before it listens (the port is taken, say) it cannot serve at all; once it does, a
    // connection it could not take (too many open files) is only that connection's loss.
    console.error(`serve: ${e.message}`);
    if (!server.listening) process.exit(1);
  });
  server.listen(port, host, () => {
    const {address, port: at} = server.address();
    const shown = address.includes(":") ? `[${address}]` : address;
    console.log(`Serving ${root} at http://${shown}:${at}/ (Ctrl-C stops it)`);
  });
}
