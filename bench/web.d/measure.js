// SPDX-License-Identifier: MIT
// The measuring half of bench/web-peers: each site served by scripts/web-serve
// and opened in a fresh headless Chromium, N times over each line (this
// machine's loopback, and the two emulated lines), and the medians printed as
// a Markdown table.
//
//   node measure.js --runs N --out FILE NAME=DIR[:CANVAS] ...
//
// NAME is the row's name, DIR the site's folder, CANVAS the id of the canvas
// a 2D-drawing site draws its game on (a WebGL site needs none: any WebGL
// draw is its frame). Per run:
//   picture  navigation to the first contentful paint (the page's first
//            picture or text), ms
//   frame    navigation to the frame that shows the game's first draw (on a
//            page with a poster, the frame that shows it in the poster's
//            place), ms
//   bytes    what the browser fetched by then, tunes apart: the body bytes
//            on the wire as served (brotli where the site has it), and what
//            the same files weigh raw, as gzip and as brotli copies
// and on the loopback only, 3 s after the first frame:
//   memory   resident memory of the page's renderer and of the GPU process,
//            and the program's own (its WebAssembly memory)
//   idle     processor time of the renderers and the GPU process over 10 s,
//            left alone, as % of one core
'use strict';

const fs = require('fs');
const browserKit = require('../../tests/web/browser/browser.js');

const LINES = [
  { name: 'localhost', conditions: null },
  // Chromium's throttling: latency is added to each request's round trip,
  // throughputs in bytes per second.
  { name: '20 Mbit/s, 40 ms', conditions: { latency: 40, down: 20e6 / 8, up: 5e6 / 8 } },
  { name: '5 Mbit/s, 100 ms', conditions: { latency: 100, down: 5e6 / 8, up: 1e6 / 8 } },
];
const IDLE_SECONDS = 10;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function parseArgs(argv) {
  const args = { runs: 5, out: null, sites: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--runs') args.runs = Number(argv[++i]);
    else if (argv[i] === '--out') args.out = argv[++i];
    else {
      const match = /^([^=]+)=([^:]+)(?::(.+))?$/.exec(argv[i]);
      if (!match) throw new Error(`not NAME=DIR[:CANVAS]: ${argv[i]}`);
      args.sites.push({ name: match[1], root: match[2], canvas2d: match[3] || '' });
    }
  }
  if (!(args.runs >= 1) || args.sites.length === 0) {
    throw new Error('usage: node measure.js --runs N [--out FILE] NAME=DIR[:CANVAS] ...');
  }
  return args;
}

function rssMiB(pid) {
  try {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    const kib = Number(/^VmRSS:\s+(\d+)/m.exec(status)[1]);
    return kib / 1024;
  } catch {
    return null;
  }
}

// Processor time of every thread of a process, in seconds: the scheduler's
// own count in nanoseconds, finer than the 10 ms ticks of /proc/PID/stat,
// which over 10 s could not tell 0.05 % from nothing.
function cpuSeconds(pid) {
  let ns = 0;
  try {
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
      try {
        ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      } catch {
        // a thread that ended meanwhile
      }
    }
  } catch {
    return null;
  }
  return ns / 1e9;
}

async function processes(browserCdp) {
  const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
  return processInfo.map((p) => ({ ...p, cpu: cpuSeconds(p.id) }));
}

async function oneRun(site, url, line, idle) {
  const browser = await browserKit.launch();
  try {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    await context.addInitScript(browserKit.marksScript(site.canvas2d));
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (line.conditions) {
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false,
        latency: line.conditions.latency,
        downloadThroughput: line.conditions.down,
        uploadThroughput: line.conditions.up,
      });
    }
    // The browser is up and has drawn a page before the site is opened, as a
    // player's browser has when they follow a link: what is timed is the
    // site, not Chromium's GPU process starting.
    await page.goto('about:blank');
    await browserKit.evaluate(cdp, 'new Promise((r) => requestAnimationFrame(() => r(true)))');
    await sleep(500);
    await page.goto(url, { waitUntil: 'commit' });
    const deadline = Date.now() + 120000;
    let marks;
    for (;;) {
      marks = await browserKit.evaluate(cdp, 'window.__rupinaMarks');
      // A page with a poster shows the game when it puts the game in the
      // poster's place, not at its first draw under it.
      const poster = await browserKit.evaluate(cdp, "!!document.getElementById('poster')");
      if (marks && marks.firstFrame !== null && (!poster || marks.ready !== null)) {
        marks.drawnFrame = marks.firstFrame;
        if (poster) marks.firstFrame = Math.max(marks.firstFrame, marks.ready);
        break;
      }
      if (Date.now() > deadline) throw new Error(`${site.name}: no frame within 120 s ${errors.join('; ')}`);
      await sleep(20);
    }
    let picture = null;
    for (let i = 0; i < 100 && picture === null; i++) {
      picture = await browserKit.evaluate(cdp,
        "(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime ?? null");
      if (picture === null) await sleep(20);
    }
    const fetched = await browserKit.resourcesUntil(cdp, marks.firstFrame);
    const bytes = { wire: 0, raw: 0, gzip: 0, brotli: 0, files: [], tunes: 0 };
    for (const entry of fetched) {
      // A tune the page starts at load streams beside the program on a fast
      // line; it is not what the first frame waits for, and is counted apart.
      if (entry.initiator === 'audio' || entry.initiator === 'video') {
        bytes.tunes += entry.encoded;
        continue;
      }
      const name = new URL(entry.url).pathname;
      const sizes = browserKit.siteFileSizes(site.root, name);
      if (!sizes) continue; // asked for, not there (a page without an icon)
      bytes.wire += entry.encoded;
      bytes.raw += sizes.raw;
      bytes.gzip += sizes.gzip;
      bytes.brotli += sizes.brotli;
      bytes.files.push(name);
    }
    const result = { picture, frame: marks.firstFrame, drawn: marks.drawnFrame, bytes };
    if (idle) {
      await sleep(3000);
      const browserCdp = await browser.newBrowserCDPSession();
      const glBefore = (await browserKit.evaluate(cdp, 'window.__rupinaMarks.gl'));
      const before = await processes(browserCdp);
      const watched = before.filter((p) => p.type === 'renderer' || p.type === 'GPU');
      const renderers = watched.filter((p) => p.type === 'renderer')
        .map((p) => ({ pid: p.id, rss: rssMiB(p.id) }))
        .sort((a, b) => (b.rss ?? 0) - (a.rss ?? 0));
      const gpu = watched.find((p) => p.type === 'GPU');
      result.rendererMiB = renderers.length ? renderers[0].rss : null;
      result.gpuMiB = gpu ? rssMiB(gpu.id) : null;
      result.wasmMiB = (await browserKit.evaluate(cdp, 'window.__rupinaMarks.wasmBytes')) / 2 ** 20;
      await sleep(IDLE_SECONDS * 1000);
      const after = await processes(browserCdp);
      const glAfter = (await browserKit.evaluate(cdp, 'window.__rupinaMarks.gl'));
      result.glPerSecond = Object.fromEntries(Object.keys(glAfter)
        .map((k) => [k, (glAfter[k] - glBefore[k]) / IDLE_SECONDS]));
      const cpu = (type) => {
        let seconds = 0;
        for (const p of after.filter((q) => q.type === type)) {
          const earlier = before.find((q) => q.id === p.id);
          if (earlier && p.cpu !== null && earlier.cpu !== null) seconds += p.cpu - earlier.cpu;
        }
        return (seconds / IDLE_SECONDS) * 100;
      };
      result.rendererIdle = cpu('renderer');
      result.gpuIdle = cpu('GPU');
    }
    result.errors = errors;
    return result;
  } finally {
    await browser.close();
  }
}

function fmt(value, digits) {
  return value === null || value === undefined ? '–' : value.toFixed(digits);
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const servers = {};
  for (const site of args.sites) servers[site.name] = await browserKit.serve(site.root);
  const results = {}; // name -> line -> [run]
  try {
    for (let round = 0; round < args.runs; round++) {
      // The order turns round each round, so that no site always goes first.
      const order = round % 2 ? [...args.sites].reverse() : args.sites;
      for (const line of LINES) {
        for (const site of order) {
          const run = await oneRun(site, servers[site.name].url, line, line.conditions === null);
          ((results[site.name] ??= {})[line.name] ??= []).push(run);
          process.stderr.write(`bench/web-peers: ${site.name}, ${line.name}, run ${round + 1}: ` +
            `picture ${fmt(run.picture, 0)} ms, frame ${fmt(run.frame, 0)} ms, ` +
            `${(run.bytes.wire / 1e6).toFixed(3)} MB` +
            (run.rendererIdle !== undefined
              ? `, idle ${fmt(run.rendererIdle + run.gpuIdle, 2)} %` : '') + '\n');
        }
      }
    }
  } finally {
    for (const server of Object.values(servers)) await server.stop();
  }

  const m = (name, lineName, pick) => browserKit.median(results[name][lineName].map(pick));
  const out = [];
  const names = args.sites.map((s) => s.name);
  const local = LINES[0].name;
  out.push(`Medians of ${args.runs} runs; MB = 10^6 bytes, MiB = 2^20.`, '');
  out.push(`| | ${names.join(' | ')} |`);
  out.push(`|---|${names.map(() => '---:').join('|')}|`);
  const row = (label, pick, digits, lineName = local) =>
    out.push(`| ${label} | ${names.map((n) => fmt(m(n, lineName, pick), digits)).join(' | ')} |`);
  row('bytes to the first frame, raw (MB)', (r) => r.bytes.raw / 1e6, 3);
  row('… as gzip (MB)', (r) => r.bytes.gzip / 1e6, 3);
  row('… as brotli (MB)', (r) => r.bytes.brotli / 1e6, 3);
  row('… on the wire, as served (MB)', (r) => r.bytes.wire / 1e6, 3);
  row('tunes fetched by then, on the wire (MB)', (r) => r.bytes.tunes / 1e6, 3);
  for (const line of LINES) {
    row(`first picture, ${line.name} (ms)`, (r) => r.picture, 0, line.name);
    row(`first frame, ${line.name} (ms)`, (r) => r.frame, 0, line.name);
  }
  row('frame of the first draw, under any poster, localhost (ms)', (r) => r.drawn, 0);
  row('renderer memory, RSS (MiB)', (r) => r.rendererMiB, 1);
  row('GPU process memory, RSS (MiB)', (r) => r.gpuMiB, 1);
  row('program\'s WebAssembly memory (MiB)', (r) => r.wasmMiB, 1);
  row('idle CPU, renderers (% of a core)', (r) => r.rendererIdle, 2);
  row('idle CPU, GPU process (% of a core)', (r) => r.gpuIdle, 2);
  row('idle CPU, both (% of a core)', (r) => r.rendererIdle + r.gpuIdle, 2);
  row('idle WebGL draws per second', (r) => r.glPerSecond.draws, 1);
  row('idle WebGL clears per second', (r) => r.glPerSecond.clears, 1);
  row('idle texture uploads per second', (r) => r.glPerSecond.uploads, 1);
  row('idle pixels uploaded per second (thousands)', (r) => r.glPerSecond.uploadedPixels / 1000, 1);
  out.push('');
  for (const name of names) {
    const first = results[name][local][0];
    out.push(`${name} fetched before its first frame: ${first.bytes.files.join(', ')}`);
    const errors = [...new Set(Object.values(results[name]).flat().flatMap((r) => r.errors))];
    if (errors.length) out.push(`${name}: page errors: ${errors.join('; ')}`);
  }
  const text = out.join('\n') + '\n';
  process.stdout.write(text);
  if (args.out) fs.writeFileSync(args.out, JSON.stringify(results, null, 1));
}

main().catch((error) => {
  process.stderr.write(`bench/web-peers: ${error.stack || error}\n`);
  process.exit(1);
});
