// A static file server for trying the built page: node tools/serve.mjs DIR [PORT].
// Only 127.0.0.1; gzip when the browser accepts it, as a static host would.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.bmp': 'image/bmp', '.wav': 'audio/wav', '.png': 'image/png',
  '.txt': 'text/plain; charset=windows-1250', '.dci': 'text/plain; charset=windows-1250', '.webmanifest': 'application/manifest+json',
  '.md': 'text/plain; charset=utf-8',
};

// Compressed once per file version, as a static host keeps its .gz files.
const gzipped = new Map();
function gzip(file, body) {
  const key = `${file}:${fs.statSync(file).mtimeMs}`;
  if (!gzipped.has(key)) gzipped.set(key, zlib.gzipSync(body, { level: 9 }));
  return gzipped.get(key);
}

export function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (file !== root && !file.startsWith(root + path.sep)) return res.writeHead(403).end();
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!fs.existsSync(file)) return res.writeHead(404).end('Nenájdené');
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && !/\.(png|wav)$/.test(file)) {
      body = gzip(file, body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] && import.meta.url.endsWith(path.basename(process.argv[1]))) {
  const server = await serve(process.argv[2] || 'dist', Number(process.argv[3] || 8080));
  console.log(`Zubal++ beží na http://127.0.0.1:${server.address().port}/  (Ctrl+C ukončí)`);
}
