// SPDX-License-Identifier: MIT
// What the web play-through and the web benchmark share: Debian's Chromium
// started headless as a player's browser would run (WebGL on software GL,
// nothing of its own on the network, the autoplay rule of a desktop browser),
// the site served by scripts/web-serve, evaluations that are not a player's
// gesture, and the marks the page leaves of its first picture and its first
// frame.
'use strict';

const { chromium } = require('playwright-core');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');

const ROOT = path.resolve(__dirname, '..', '..', '..');

function chromiumOnPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error("no chromium on PATH (Debian's chromium package)");
  }
}

// The browser's own traffic stays home (no updates, no sync, no QUIC probes,
// no first-run pages); WebGL runs on SwiftShader, the software GL every
// machine has; the music may start only after the player's first gesture,
// as on a desktop Chromium that has never seen the site.
const FLAGS = [
  '--disable-quic',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-domain-reliability',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--autoplay-policy=document-user-activation-required',
];

// A fresh profile each time (Playwright makes one per launch); the sandbox
// stays on unless we are root, where Chromium refuses to start with it.
async function launch(extraArgs = []) {
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({
    executablePath: chromiumOnPath(),
    headless: true,
    chromiumSandbox: !asRoot,
    args: [...FLAGS, ...extraArgs],
  });
}

// scripts/web-serve on `root`, at a free port; resolves to { url, stop }.
function serve(root) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(ROOT, 'scripts', 'web-serve'), '--root', root], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let errors = '';
    server.stderr.on('data', (chunk) => { errors += chunk; });
    server.on('exit', (code) => reject(new Error(`web-serve ended (${code}): ${errors.trim()}`)));
    readline.createInterface({ input: server.stdout }).once('line', (url) => {
      resolve({
        url,
        stop: () => new Promise((done) => {
          if (server.exitCode !== null) return done();
          server.removeAllListeners('exit');
          server.once('exit', () => done());
          server.kill('SIGTERM');
        }),
      });
    });
  });
}

// Runs `expression` in the page as a script of the page's own would, not as
// a player's gesture: Playwright's own evaluate does count as one, and would
// let the music start before the player has touched anything.
async function evaluate(cdp, expression) {
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
    expression,
    returnByValue: true,
    awaitPromise: true,
    userGesture: false,
  });
  if (exceptionDetails) {
    throw new Error(`in the page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  }
  return result.value;
}

// Put into every page before its own scripts: marks the first draw on the
// game's canvas (any WebGL draw, which is how Qt puts its window on the
// page; a 2D draw on the canvas named `canvas2d`, which is how the puzzle
// peer draws) and the frame that shows it, and keeps hold of every audio
// element the page plays, with what became of each play().
function marksScript(canvas2d) {
  return `(() => {
    if (window.__rupinaMarks) return;
    const marks = { firstDraw: null, firstFrame: null, ready: null,
                    gl: { draws: 0, clears: 0, uploads: 0, uploadedPixels: 0 } };
    const audio = [];
    Object.defineProperty(window, '__rupinaMarks', { value: marks });
    Object.defineProperty(window, '__rupinaAudio', { value: audio });
    const drawn = () => {
      if (marks.firstDraw !== null) return;
      marks.firstDraw = performance.now();
      requestAnimationFrame(() => { marks.firstFrame = performance.now(); });
    };
    const wrap = (proto, names, only) => {
      for (const name of names) {
        const original = proto && proto[name];
        if (typeof original !== 'function') continue;
        proto[name] = function (...args) {
          if (!only || only(this)) drawn();
          return original.apply(this, args);
        };
      }
    };
    // The game's page shows its canvas in the poster's place (the body's
    // class "ready") a frame or two after the game's first draw: the frame
    // after that is when the player sees the game.
    new MutationObserver((changes, observer) => {
      if (document.body && document.body.classList.contains('ready')) {
        observer.disconnect();
        requestAnimationFrame(() => { marks.ready = performance.now(); });
      }
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['class'] });
    // And what the game's WebGL does, counted: what an idle tick costs is
    // what it draws.
    const count = (proto, name, add) => {
      const original = proto && proto[name];
      if (typeof original !== 'function') return;
      proto[name] = function (...args) { add(args); return original.apply(this, args); };
    };
    for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
      if (!gl) continue;
      count(gl.prototype, 'drawArrays', () => { marks.gl.draws++; });
      count(gl.prototype, 'drawElements', () => { marks.gl.draws++; });
      count(gl.prototype, 'clear', () => { marks.gl.clears++; });
      count(gl.prototype, 'texSubImage2D', (a) => {
        marks.gl.uploads++;
        if (a.length >= 9) marks.gl.uploadedPixels += a[4] * a[5];
      });
      count(gl.prototype, 'texImage2D', (a) => {
        marks.gl.uploads++;
        if (a.length >= 9) marks.gl.uploadedPixels += a[3] * a[4];
      });
    }
    wrap(window.WebGLRenderingContext && WebGLRenderingContext.prototype, ['drawArrays', 'drawElements']);
    wrap(window.WebGL2RenderingContext && WebGL2RenderingContext.prototype, ['drawArrays', 'drawElements']);
    wrap(CanvasRenderingContext2D.prototype, ['fillRect', 'drawImage', 'putImageData', 'fill'],
         (ctx) => ${JSON.stringify(canvas2d || '')} !== '' && ctx.canvas && ctx.canvas.id === ${JSON.stringify(canvas2d || '')});
    // The program's memory, as the browser holds it for the page.
    const memories = [];
    Object.defineProperty(marks, 'wasmBytes', {
      enumerable: true, get: () => memories.reduce((sum, m) => sum + m.buffer.byteLength, 0) });
    const keep = (result) => {
      const instance = result && (result.instance || result);
      const exports = instance && instance.exports;
      for (const value of Object.values(exports || {})) {
        if (value instanceof WebAssembly.Memory && !memories.includes(value)) memories.push(value);
      }
      return result;
    };
    for (const name of ['instantiate', 'instantiateStreaming']) {
      const original = WebAssembly[name];
      if (typeof original !== 'function') continue;
      WebAssembly[name] = function (...args) { return original.apply(this, args).then(keep); };
    }
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function (...args) {
      let entry = audio.find((e) => e.element === this);
      if (!entry) { entry = { element: this, plays: [] }; audio.push(entry); }
      const record = { at: performance.now(), src: this.currentSrc || this.src, outcome: 'waiting' };
      entry.plays.push(record);
      const promise = play.apply(this, args);
      if (promise && promise.then) {
        promise.then(() => { record.outcome = 'played'; },
                     (error) => { record.outcome = error && error.name ? error.name : String(error); });
      }
      return promise;
    };
  })();`;
}

// Every file the page fetched by the time `until` (ms since navigation),
// as the browser's resource timing saw it: name, bytes on the wire (body),
// bytes decoded, and what asked for it ('audio' for a tune's element).
async function resourcesUntil(cdp, until) {
  return evaluate(cdp, `(() => {
    const until = ${JSON.stringify(until)};
    const entries = [performance.getEntriesByType('navigation')[0],
                     ...performance.getEntriesByType('resource')];
    return entries.filter((e) => e && e.responseEnd <= until).map((e) => ({
      url: e.name, encoded: e.encodedBodySize, decoded: e.decodedBodySize,
      transfer: e.transferSize, end: e.responseEnd, initiator: e.initiatorType || 'navigation',
    }));
  })()`);
}

// What a file of the site weighs as it is, and as its gzip and brotli copies
// (the file itself where it has none: the server sends that).
function siteFileSizes(root, urlPath) {
  let name = decodeURIComponent(urlPath.split('?')[0]);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, name);
  const size = (p) => { try { return fs.statSync(p).size; } catch { return null; } };
  const raw = size(file);
  if (raw === null) return null;
  return { raw, gzip: size(file + '.gz') ?? raw, brotli: size(file + '.br') ?? raw };
}

function median(values) {
  const sorted = values.filter((v) => v !== null && v !== undefined && !Number.isNaN(v))
    .sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

module.exports = {
  ROOT, FLAGS, launch, serve, evaluate, marksScript, resourcesUntil, siteFileSizes, median,
};
