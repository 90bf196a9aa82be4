#!/usr/bin/env node
// Serves a built site as a real host would: each file with its type, and the build's .br or .gz
// beside it instead of the file itself to a browser that accepts that encoding, so the player
// downloads the compressed bytes. ./play runs it:
//   node scripts/serve.mjs [--host ADDRESS] [--port N] SITE
import {createReadStream, existsSync, statSync} from "node:fs";
import {createServer} from "node:http";
import {extname, join, normalize, resolve, sep} from "node:path";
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
// A copy older than its file is stale and never sent.
export function preCompressed(file, acceptEncoding) {
  const allowed = accepted(acceptEncoding);
  const at = statSync(file).mtimeMs;
  for (const [suffix, encoding] of [[".br", "br"], [".gz", "gzip"]]) {
    if (!allowed.has(encoding)) continue;
    const path = file + suffix;
    if (existsSync(path) && statSync(path).mtimeMs >= at) return {path, encoding};
  }
  return null;
}

export function siteServer(root) {
  root = resolve(root);
  return createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, {Allow: "GET, HEAD"}).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end("bad path");
      return;
    }
    let file = normalize(join(root, path));
    if (file.endsWith(sep) || file === root) file = join(file, "index.html");
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404, {"Content-Type": "text/plain"}).end("not found");
      return;
    }
    const packed = preCompressed(file, req.headers["accept-encoding"]);
    const sent = packed ? packed.path : file;
    const stat = statSync(sent);
    // Asked again on every load (the service worker keeps the offline copy), answered with 304
    // while nothing changed.
    const tag = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}"`;
    const headers = {
      "Content-Type": types[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache", "ETag": tag, "Vary": "Accept-Encoding",
    };
    if (req.headers["if-none-match"] === tag) {
      res.writeHead(304, headers).end();
      return;
    }
    if (packed) headers["Content-Encoding"] = packed.encoding;
    headers["Content-Length"] = stat.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") res.end();
    else createReadStream(sent).pipe(res);
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let host = "127.0.0.1", port = 8080, root = "";
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "--host") host = args[++i];
    else if (args[i] === "--port") port = Number(args[++i]);
    else root = args[i];
  }
  if (!root || !Number.isInteger(port)) {
    console.error("usage: node scripts/serve.mjs [--host ADDRESS] [--port N] SITE");
    process.exit(2);
  }
  siteServer(root)
    .on("error", (e) => {
      console.error(`serve: ${e.message}`);
      process.exit(1);
    })
    .listen(port, host);
}
