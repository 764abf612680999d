// SPDX-License-Identifier: MIT
// The web game played through in Debian's Chromium, headless, as a player
// plays it: the page's poster first, then the board; every click a real
// mouse event on the tile, and every slide checked in the pixels the
// browser shows; each of the three starting layouts solved to the
// celebration (black background, pink title, fireworks, the success tune);
// the restart, with a fresh board and the music from its start; 作者HP
// opening the home page in a tab of its own; the music refused before the
// player's first gesture and joining at its elapsed place after it; a
// phone's screen showing the whole form, and a tap moving a tile; and not
// one console error on the way.
//
//   node play-through.js URL HOME_PAGE
//
// URL is the site as scripts/web-serve serves it; HOME_PAGE the address the
// game was built to open. Prints one line per step and a last line
// "N passed, N failed"; exits non-zero on any failure.
'use strict';

const browserKit = require('./browser.js');
const { decodePng } = require('./png.js');
const solver = require('./solver.js');

const [url, homePage] = process.argv.slice(2);
if (!url || !homePage) {
  process.stderr.write('usage: node play-through.js URL HOME_PAGE\n');
  process.exit(2);
}

// The form's design size in pixels and the places the checks look at, from
// the window's design (twips / 15).
const FORM = { width: 793, height: 541 };
const cellRect = (cell) => ({
  x: 76 + 116 * (cell % 4), y: 112 + 78 * Math.floor(cell / 4), width: 117, height: 79,
});
const BUTTONS = { homePage: { x: 677, y: 58 }, restart: { x: 677, y: 94 } };
// Strips of background no control covers, left and right of the bottom edge.
const BACKGROUND = [{ x: 4, y: 524, width: 26, height: 12 }, { x: 760, y: 524, width: 28, height: 12 }];
// The title's band (it grows with its text after the win).
const TITLE = { x: 40, y: 12, width: 600, height: 48 };
// Above the scrolling message: where the fireworks blink.
const SKY = { x: 0, y: 0, width: 640, height: 430 };

const CYAN = [0, 255, 255];
const BLACK = [0, 0, 0];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// With RUPINA_WEB_SHOTS=DIR the pictures the checks looked at are kept there
// as PNG files, for a person to look at too.
const shots = process.env.RUPINA_WEB_SHOTS;
async function save(shot, name) {
  if (!shots) return;
  require('fs').mkdirSync(shots, { recursive: true });
  require('fs').writeFileSync(require('path').join(shots, `${name}.png`), shot.png);
}

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  process.stdout.write(`${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ` (${detail})` : ''}\n`);
  return ok;
}
// Ends a part of the play-through: after it nothing further can be checked.
class Stop extends Error {
  constructor(what, counted = false) { super(what); this.counted = counted; }
}
function must(ok, what, detail) {
  if (!check(ok, what, detail)) throw new Stop(what, true);
}
function stopped(error) {
  if (!(error instanceof Stop)) throw error;
  if (!error.counted) check(false, error.message);
}

const distance = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

// A screenshot of the game's canvas, in CSS pixels, with helpers that take
// places in the form's design pixels.
class Shot {
  constructor(image, scale) { this.image = image; this.scale = scale; }
  pixel(x, y) {
    const { width, data } = this.image;
    const at = (Math.min(this.image.height - 1, Math.round(y)) * width +
                Math.min(width - 1, Math.round(x))) * 4;
    return [data[at], data[at + 1], data[at + 2]];
  }
  mean(rect) {
    const s = this.scale;
    const x0 = Math.round(rect.x * s), y0 = Math.round(rect.y * s);
    const x1 = Math.max(x0 + 1, Math.round((rect.x + rect.width) * s));
    const y1 = Math.max(y0 + 1, Math.round((rect.y + rect.height) * s));
    const sum = [0, 0, 0];
    let n = 0;
    for (let y = y0; y < y1; y++) {
      for (let x = x0; x < x1; x++) {
        const p = this.pixel(x, y);
        sum[0] += p[0]; sum[1] += p[1]; sum[2] += p[2];
        n++;
      }
    }
    return sum.map((v) => v / n);
  }
  count(rect, test) {
    const s = this.scale;
    let n = 0;
    for (let y = Math.round(rect.y * s); y < Math.round((rect.y + rect.height) * s); y++) {
      for (let x = Math.round(rect.x * s); x < Math.round((rect.x + rect.width) * s); x++) {
        if (test(this.pixel(x, y))) n++;
      }
    }
    return n;
  }
  // What a cell shows: the mean colour of each of 4 × 3 parts of its
  // inside, clear of its border.
  cell(cell) {
    const r = cellRect(cell);
    const inset = 8;
    const parts = [];
    const w = (r.width - 2 * inset) / 4, h = (r.height - 2 * inset) / 3;
    for (let j = 0; j < 3; j++) {
      for (let i = 0; i < 4; i++) {
        parts.push(this.mean({ x: r.x + inset + i * w, y: r.y + inset + j * h, width: w, height: h }));
      }
    }
    return parts;
  }
  isEmpty(cell) { return this.cell(cell).every((part) => distance(part, CYAN) < 40); }
  emptyCells() { return [...Array(16).keys()].filter((c) => this.isEmpty(c)); }
  differs(other, rect) {
    const s = this.scale;
    let n = 0;
    for (let y = Math.round(rect.y * s); y < Math.round((rect.y + rect.height) * s); y++) {
      for (let x = Math.round(rect.x * s); x < Math.round((rect.x + rect.width) * s); x++) {
        if (distance(this.pixel(x, y), other.pixel(x, y)) > 60) n++;
      }
    }
    return n;
  }
}
const sameCell = (a, b) => a.every((part, i) => distance(part, b[i]) < 24);

class Game {
  constructor(context, page, cdp, label) {
    this.context = context; this.page = page; this.cdp = cdp; this.label = label;
  }
  async box() {
    const rect = await browserKit.evaluate(this.cdp, `(() => {
      const canvases = [...document.querySelectorAll('canvas')]
        .filter((c) => c.getBoundingClientRect().width > 0);
      canvases.sort((a, b) => b.getBoundingClientRect().width - a.getBoundingClientRect().width);
      const c = document.querySelector('#screen canvas') || canvases[0];
      if (!c) return null;
      const r = c.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    })()`);
    if (!rect) throw new Stop(`${this.label}: the page has no canvas`);
    return rect;
  }
  async shot() {
    const box = await this.box();
    const png = await this.page.screenshot({ clip: box, scale: 'css', type: 'png' });
    const shot = new Shot(decodePng(png), box.width / FORM.width);
    shot.png = png;
    return shot;
  }
  async at(point) {
    const box = await this.box();
    const s = box.width / FORM.width;
    return { x: box.x + point.x * s, y: box.y + point.y * s };
  }
  async clickCell(cell, tap = false) {
    const r = cellRect(cell);
    const p = await this.at({ x: r.x + r.width / 2, y: r.y + r.height / 2 });
    if (tap) await this.page.touchscreen.tap(p.x, p.y);
    else await this.page.mouse.click(p.x, p.y);
  }
  async clickButton(button) {
    const p = await this.at(BUTTONS[button]);
    await this.page.mouse.click(p.x, p.y);
  }
  async audio() {
    return browserKit.evaluate(this.cdp, `window.__rupinaAudio.map((e) => ({
      src: e.element.currentSrc || e.element.getAttribute('src') || '',
      name: (e.plays[0] && e.plays[0].src || '').split('/').pop(),
      paused: e.element.paused, time: e.element.currentTime, ended: e.element.ended,
      plays: e.plays, now: performance.now() }))`);
  }
  async tune(name) {
    const all = (await this.audio()).filter((a) => a.name === name);
    return all.length ? all[all.length - 1] : null;
  }
  // Waits until the board shows one empty cell where `tiles` has it and the
  // background is the game's cyan; returns the shot.
  async settledBoard(predicate, what, timeout = 5000) {
    const until = Date.now() + timeout;
    let shot;
    for (;;) {
      shot = await this.shot();
      if (predicate(shot)) return shot;
      if (Date.now() > until) throw new Stop(`${this.label}: ${what}`);
      await sleep(50);
    }
  }
}

// Every console error and uncaught exception of every page in `context`.
function watchConsole(context, errors) {
  const watch = (page) => {
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(`${page.url()}: ${message.text()}`);
    });
    page.on('pageerror', (error) => errors.push(`${page.url()}: ${error}`));
  };
  context.pages().forEach(watch);
  context.on('page', watch);
}

// Nothing leaves this machine: an address elsewhere (the home page) is
// answered here, and written down.
async function keepHome(context, elsewhere) {
  const local = new URL(url).host;
  await context.route('**/*', (route) => {
    const asked = new URL(route.request().url());
    if (asked.host === local || asked.protocol === 'data:') return route.continue();
    elsewhere.push(asked.href);
    return route.fulfill({ status: 200, contentType: 'text/html', body: '<title>home</title>' });
  });
}

async function openGame(context, label) {
  await context.addInitScript(browserKit.marksScript(''));
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(url, { waitUntil: 'commit' });
  return new Game(context, page, cdp, label);
}

// The page's own state, read without a gesture.
// The poster counts as seen once its lettering is drawn and all fifteen
// tiles are laid over it (the page says on its canvas how many it laid).
const bodyState = (game) => browserKit.evaluate(game.cdp, `(() => {
  const poster = document.getElementById('poster');
  const shown = (e) => !!e && getComputedStyle(e).display !== 'none' &&
    getComputedStyle(e).visibility !== 'hidden' && e.getBoundingClientRect().width > 0;
  const lettering = document.getElementById('poster-back');
  const laid = poster ? poster.querySelector('canvas[data-tiles]') : null;
  return { ready: !!document.body && document.body.classList.contains('ready'),
           poster: shown(poster) && !!lettering && lettering.complete && lettering.naturalWidth > 0 &&
                   shown(laid) && laid.getAttribute('data-tiles') === '15',
           marks: window.__rupinaMarks };
})()`);

// What each tile's cell must show, part by part as Shot.cell() reads it: the
// tile's JPEG as this browser decodes and scales it (from the site's
// tiles.bin, where the page says each tile lies), at the place the game
// draws the tile in its cell. Read without a gesture.
async function tileParts(game) {
  const inCell = cellRect(0);
  return browserKit.evaluate(game.cdp, `(async () => {
    const html = await (await fetch('./')).text();
    const files = JSON.parse(/var tileFiles = (\\[.*?\\]);/.exec(html)[1]);
    const all = await (await fetch('tiles.bin')).arrayBuffer();
    // The picture inside the cell's one-pixel frame.
    const image = { x: ${inCell.x + 1}, y: ${inCell.y + 1}, width: ${inCell.width - 2}, height: ${inCell.height - 2} };
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.imageSmoothingQuality = 'high';
    const inset = 8, w = (${inCell.width} - 2 * inset) / 4, h = (${inCell.height} - 2 * inset) / 3;
    const parts = [];
    for (const [, first, length] of files) {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(all, first, length)]));
      context.drawImage(bitmap, 0, 0, image.width, image.height);
      const data = context.getImageData(0, 0, image.width, image.height).data;
      const tile = [];
      for (let j = 0; j < 3; j++) {
        for (let i = 0; i < 4; i++) {
          const x0 = Math.round(${inCell.x} + inset + i * w), y0 = Math.round(${inCell.y} + inset + j * h);
          const x1 = Math.round(${inCell.x} + inset + (i + 1) * w), y1 = Math.round(${inCell.y} + inset + (j + 1) * h);
          const sum = [0, 0, 0];
          for (let y = y0; y < y1; y++) {
            for (let x = x0; x < x1; x++) {
              const at = ((y - image.y) * image.width + (x - image.x)) * 4;
              sum[0] += data[at]; sum[1] += data[at + 1]; sum[2] += data[at + 2];
            }
          }
          tile.push(sum.map((v) => v / ((x1 - x0) * (y1 - y0))));
        }
      }
      parts.push(tile);
    }
    return parts;
  })()`);
}

async function waitForBoard(game) {
  let posterSeen = false;
  const until = Date.now() + 60000;
  for (;;) {
    // Until the page's document is there, there is nothing to read.
    const state = await bodyState(game).catch(() => ({ ready: false, poster: false }));
    if (state.poster && !state.ready) posterSeen = true;
    if (state.ready) break;
    if (Date.now() > until) throw new Stop(`${game.label}: the game did not take the poster's place in 60 s`);
    await sleep(15);
  }
  return posterSeen;
}

function layoutOf(layouts, shot) {
  const empty = shot.emptyCells();
  if (empty.length !== 1) return { index: -1, empty };
  return { index: layouts.findIndex((l) => l.indexOf(solver.EMPTY) === empty[0]), empty };
}

// One click and what the pixels must show after it: the tiles along the
// line each one place nearer the old empty cell, the clicked cell empty.
async function slideAndSee(game, tiles, cell, before, tap = false) {
  const next = solver.slide(tiles, cell);
  const emptyBefore = tiles.indexOf(solver.EMPTY);
  const winning = next.join() === solver.solved().join();
  await (tap ? game.clickCell(cell, true) : game.clickCell(cell));
  if (winning) return { tiles: next, shot: null };
  const moved = [];
  const step = Math.sign(cell - emptyBefore) * (Math.floor(cell / 4) === Math.floor(emptyBefore / 4) ? 1 : 4);
  for (let at = emptyBefore; at !== cell; at += step) moved.push([at, at + step]);
  const shot = await game.settledBoard((s) => s.isEmpty(cell) && !s.isEmpty(emptyBefore),
    `a click on cell ${cell} did not empty it`);
  for (const [to, from] of moved) {
    if (!sameCell(shot.cell(to), before.cell(from))) {
      throw new Stop(`${game.label}: after a click on cell ${cell}, cell ${to} does not show what cell ${from} showed`);
    }
  }
  return { tiles: next, shot };
}

async function celebration(game) {
  const shots = [];
  await sleep(300);
  for (let i = 0; i < 10; i++) {
    shots.push(await game.shot());
    await sleep(150);
  }
  const last = shots[shots.length - 1];
  const black = BACKGROUND.every((r) => distance(last.mean(r), BLACK) < 30);
  const pink = last.count(TITLE, ([r, g, b]) => r > 200 && g > 80 && g < 180 && b > 200);
  let blinks = 0;
  for (let i = 1; i < shots.length; i++) blinks = Math.max(blinks, shots[i].differs(shots[i - 1], SKY));
  const bordersGone = last.emptyCells().length === 0;
  return { black, pink: pink * 1 / (last.scale * last.scale), blinks: blinks / (last.scale * last.scale), bordersGone };
}

async function desktop(browser, layouts) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const errors = [], elsewhere = [];
  watchConsole(context, errors);
  await keepHome(context, elsewhere);
  const game = await openGame(context, 'desktop');
  try {
    const posterSeen = await waitForBoard(game);
    check(posterSeen, 'the poster is on the page before the game');
    await save(await game.shot(), 'board');
    let shot = await game.settledBoard((s) => layoutOf(layouts, s).index >= 0,
      'the board shows none of the three starting layouts', 10000);
    check(BACKGROUND.every((r) => distance(shot.mean(r), CYAN) < 30), 'the form is cyan behind the board');
    // The pixels the page hands the game are the tiles' own: a colour the
    // page's readback turned round shows here.
    const expected = await tileParts(game);
    const start = layouts[layoutOf(layouts, shot).index];
    const unlike = [...start.keys()].filter((cell) => start[cell] !== solver.EMPTY &&
      !sameCell(shot.cell(cell), expected[start[cell]]));
    check(unlike.length === 0, 'every tile on the board is drawn in its own colours',
      `cells ${unlike.join(', ')}`);

    // Before any gesture: the music was asked for and refused. Nothing the
    // driver did so far is a gesture (it only looked).
    await sleep(3000);
    let music = await game.tune('game.mp3');
    must(music !== null, 'the page asked for game.mp3 at load');
    check(music.plays[0].outcome === 'NotAllowedError' && music.paused,
      'before the first gesture the browser refuses the music',
      `first play: ${music.plays[0].outcome}, paused ${music.paused}`);
    const musicAsked = music.plays[0].at;

    const solvedLayouts = new Set();
    let first = true;
    for (let game_ = 0; game_ < 40 && solvedLayouts.size < layouts.length; game_++) {
      const { index } = layoutOf(layouts, shot);
      must(index >= 0, 'the board is one of the starting layouts', `empty ${shot.emptyCells()}`);
      let tiles = layouts[index].slice();
      const clicks = solver.solve(tiles);
      must(clicks !== null, `the solver solves layout ${index}`);
      const solveNow = !solvedLayouts.has(index);
      if (!solveNow) {
        // A layout solved already: one slide to see it moves, then the next game.
        ({ tiles, shot } = await slideAndSee(game, tiles, clicks[0], shot));
      } else {
        for (let i = 0; i < clicks.length; i++) {
          ({ tiles, shot } = await slideAndSee(game, tiles, clicks[i], shot));
          if (first) {
            first = false;
            check(true, 'the first click slides its tiles (in the pixels)');
            await sleep(700);
            music = await game.tune('game.mp3');
            const elapsed = (music.now - musicAsked) / 1000;
            check(!music.paused && music.plays.some((p) => p.outcome === 'played') &&
                  Math.abs(music.time - elapsed) < 1.0 && music.time > 2.5,
              'after the first click the music plays at its elapsed place',
              `paused ${music.paused}, at ${music.time.toFixed(2)} s of ${elapsed.toFixed(2)} s`);
          }
        }
        const c = await celebration(game);
        await save(await game.shot(), `celebration-${index}`);
        check(c.black && c.pink > 150 && c.blinks > 300 && c.bordersGone,
          `layout ${index} solved in ${clicks.length} clicks: the celebration`,
          `black ${c.black}, pink title ${Math.round(c.pink)} px, fireworks change ${Math.round(c.blinks)} px, last tile in ${c.bordersGone}`);
        const success = await game.tune('seikou.mp3');
        const musicNow = await game.tune('game.mp3');
        check(success !== null && success.plays.some((p) => p.outcome === 'played') &&
              (success.time > 0 || success.ended) && (musicNow === null || musicNow.paused),
          'the success tune plays at the win, the music has stopped',
          success ? `seikou at ${success.time.toFixed(2)} s, paused ${success.paused}` : 'no seikou.mp3');
        solvedLayouts.add(index);
        if (solvedLayouts.size === 1) {
          // 作者HP: a tab of its own at the home page; the game stays.
          const popup = context.waitForEvent('page', { timeout: 10000 });
          await game.clickButton('homePage');
          const tab = await popup;
          await tab.waitForURL(homePage, { timeout: 10000 }).catch(() => {});
          await tab.waitForLoadState('domcontentloaded').catch(() => {});
          const opener = await tab.evaluate(() => window.opener === null).catch(() => null);
          check(tab.url() === homePage && elsewhere.includes(homePage) && opener === true,
            '作者HP opens the home page in a new tab, without a way back to the game',
            `${tab.url()}, no opener ${opener}`);
          await tab.close();
        }
      }
      if (solvedLayouts.size === layouts.length) break;
      // もう一度はじめから: a fresh board, the music from its start.
      const restartedAt = await browserKit.evaluate(game.cdp, 'performance.now()');
      await game.clickButton('restart');
      shot = await game.settledBoard((s) => layoutOf(layouts, s).index >= 0 &&
        BACKGROUND.every((r) => distance(s.mean(r), CYAN) < 30),
      'after the restart the board is not a fresh starting layout on cyan', 10000);
      // The window comes back as it first came: no title bar of Qt's own
      // across its top.
      check(distance(shot.mean({ x: 0, y: 0, width: FORM.width, height: 8 }), CYAN) < 30,
        `restart ${game_ + 1}: no title bar over the form`);
      await save(shot, `restart-${game_ + 1}`);
      await sleep(500);
      music = await game.tune('game.mp3');
      const since = music ? (music.now - restartedAt) / 1000 : 0;
      const fresh = music && music.plays.length && music.plays[0].at >= restartedAt;
      check(fresh && !music.paused && music.time <= since + 0.3,
        `restart ${game_ + 1}: a fresh board (layout ${layoutOf(layouts, shot).index}), the music from its start`,
        music ? `music at ${music.time.toFixed(2)} s, ${since.toFixed(2)} s after the click` : 'no music');
    }
    check(solvedLayouts.size === layouts.length, 'every starting layout was solved',
      `${[...solvedLayouts].sort().join(', ')}`);
  } catch (error) {
    stopped(error);
  } finally {
    check(errors.length === 0, 'desktop: no console error', errors.slice(0, 3).join(' | '));
    await context.close();
  }
}

async function phone(browser, layouts) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const errors = [], elsewhere = [];
  watchConsole(context, errors);
  await keepHome(context, elsewhere);
  const game = await openGame(context, 'phone');
  try {
    await waitForBoard(game);
    const box = await game.box();
    check(box.x >= 0 && box.y >= 0 && box.x + box.width <= 390.5 && box.y + box.height <= 844.5 &&
          Math.abs(box.width / box.height - FORM.width / FORM.height) < 0.02,
    'a phone (390 × 844, ratio 3) shows the whole form',
    `form at ${box.x.toFixed(0)},${box.y.toFixed(0)} ${box.width.toFixed(0)} × ${box.height.toFixed(0)}`);
    let shot = await game.settledBoard((s) => layoutOf(layouts, s).index >= 0,
      'the phone\'s board shows none of the starting layouts', 10000);
    // Its corners in view: the title's yellow at the top left, 作者HP's
    // magenta face at the top right.
    const buttonFace = shot.mean({ x: 630, y: 48, width: 20, height: 8 });
    const yellow = shot.count(TITLE, ([r, g, b]) => r > 200 && g > 200 && b < 100) / (shot.scale * shot.scale);
    check(buttonFace[0] > 200 && buttonFace[2] > 200 && buttonFace[1] < buttonFace[0] - 80 && yellow > 300,
      'the phone shows the title and 作者HP\'s magenta face',
      `button ${buttonFace.map((v) => v.toFixed(0)).join(',')}, title ${Math.round(yellow)} px`);
    await save(shot, 'phone');
    const tiles = layouts[layoutOf(layouts, shot).index];
    const click = solver.solve(tiles)[0];
    await slideAndSee(game, tiles, click, shot, true);
    check(true, 'a tap on the phone slides a tile (in the pixels)');
  } catch (error) {
    stopped(error);
  } finally {
    check(errors.length === 0, 'phone: no console error', errors.slice(0, 3).join(' | '));
    await context.close();
  }
}

async function main() {
  const layouts = solver.readLayouts(browserKit.ROOT);
  const browser = await browserKit.launch();
  try {
    await desktop(browser, layouts);
    await phone(browser, layouts);
  } finally {
    await browser.close();
  }
  process.stdout.write(`${passed} passed, ${failed} failed\n`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  process.stderr.write(`web play-through: ${error.stack || error}\n`);
  process.exit(1);
});
