// SPDX-License-Identifier: MIT
// The page's tunes (platform/src/web/tunes.js) against a stand-in of the
// browser: <audio> elements that start only once the player has touched
// the page, as browsers do, and a clock the test moves.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const source = fs.readFileSync(
  path.join(__dirname, '..', '..', 'platform', 'src', 'web', 'tunes.js'), 'utf8');
// The file only defines RupinaTunes, as it does ahead of the game's code.
const {Tunes, gestureEvents} = new Function(source + '\nreturn RupinaTunes;')();

// What the browser decides: whether the page has been touched, which files
// are there and how long each tune is.
class Browser {
  constructor() {
    this.touched = false;
    this.files = new Map([['game.mp3', 141.2], ['seikou.mp3', 6.1]]);
    this.elements = [];
    this.holdPlays = false;  // plays wait until settle() when set
    this.held = [];
  }
  settle() {
    const held = this.held;
    this.held = [];
    for (const decide of held) decide();
  }
}

class AudioStandIn {
  constructor(browser) {
    this.browser = browser;
    this.attributes = new Map();
    this.listeners = new Map();
    this.currentTime = 0;
    this.duration = NaN;
    this.paused = true;
    this.plays = 0;
    this.loads = 0;
    this.discarded = false;
  }
  set src(value) {
    this.attributes.set('src', value);
    if (this.browser.files.has(value)) this.duration = this.browser.files.get(value);
  }
  get src() { return this.attributes.get('src') || ''; }
  removeAttribute(name) { this.attributes.delete(name); }
  load() { ++this.loads; this.currentTime = 0; }
  pause() { this.paused = true; }
  addEventListener(type, listener) { this.listeners.set(type, listener); }
  removeEventListener(type, listener) {
    if (this.listeners.get(type) === listener) this.listeners.delete(type);
  }
  fire(type) { const listener = this.listeners.get(type); if (listener) listener({type}); }
  play() {
    ++this.plays;
    const src = this.src;
    return new Promise((resolve, reject) => {
      const decide = () => {
        if (!this.browser.files.has(src)) {
          reject(Object.assign(new Error('Failed to load because no supported source was found.'),
                               {name: 'NotSupportedError'}));
        } else if (!this.browser.touched) {
          reject(Object.assign(new Error("play() failed because the user didn't interact with the document first."),
                               {name: 'NotAllowedError'}));
        } else {
          this.paused = false;
          resolve();
        }
      };
      if (this.browser.holdPlays) this.browser.held.push(decide);
      else decide();
    });
  }
}

class Gestures {
  constructor() { this.listeners = new Map(); }
  addEventListener(type, listener) { this.listeners.set(type, listener); }
  dispatch(type) { const listener = this.listeners.get(type); if (listener) listener({type}); }
}

// A page: the tunes over the stand-ins, a clock in milliseconds, the console.
function page() {
  const browser = new Browser();
  const gestures = new Gestures();
  const clock = {now: 0};
  const warnings = [];
  const tunes = new Tunes({
    makeAudio: (name) => {
      const element = new AudioStandIn(browser);
      element.tune = name;
      browser.elements.push(element);
      return element;
    },
    discard: (element) => { element.discarded = true; },
    now: () => clock.now,
    gestures,
    warn: (line) => warnings.push(line),
    base: ''
  });
  // The player touches the page (the browser lets sound start from then on).
  const touch = async (type = 'pointerdown') => {
    browser.touched = true;
    gestures.dispatch(type);
    await settled();
  };
  return {browser, gestures, clock, warnings, tunes, touch,
          element: (name) => browser.elements.filter((e) => e.tune === name && !e.discarded).at(-1)};
}

// Lets the browser's answers to play() arrive.
const settled = () => new Promise((resolve) => setImmediate(resolve));

test('play opens the tune and starts it; close stops and releases it; play starts afresh', async () => {
  const p = page();
  p.browser.touched = true;
  p.tunes.command('play', 'game.mp3');
  await settled();
  const first = p.element('game.mp3');
  assert.equal(first.src, 'game.mp3');
  assert.equal(first.paused, false);
  assert.deepEqual(p.tunes.states(), {'game.mp3': 'playing'});

  p.clock.now = 30000;
  first.currentTime = 30;
  p.tunes.command('close', 'game.mp3');
  assert.equal(first.paused, true);
  assert.equal(first.src, '', 'the element lets go of its file');
  assert.ok(first.loads > 0 && first.discarded);
  assert.deepEqual(p.tunes.states(), {});

  p.tunes.command('play', 'game.mp3');
  await settled();
  const second = p.element('game.mp3');
  assert.notEqual(second, first);
  assert.equal(second.currentTime, 0);
  assert.equal(second.paused, false);
  assert.deepEqual(p.warnings, []);
});

test('a play of a tune already open starts it from the beginning again', async () => {
  const p = page();
  p.browser.touched = true;
  p.tunes.play('game.mp3');
  await settled();
  const element = p.element('game.mp3');
  element.currentTime = 80;
  p.tunes.play('game.mp3');
  await settled();
  assert.equal(p.element('game.mp3'), element);
  assert.equal(element.currentTime, 0);
  assert.equal(element.plays, 2);
});

test('closing what is not open, and commands the tunes do not know, change nothing', async () => {
  const p = page();
  p.tunes.command('close', 'seikou.mp3');
  p.tunes.command('stop', 'game.mp3');
  await settled();
  assert.equal(p.browser.elements.length, 0);
  assert.deepEqual(p.warnings, []);
});

test('music refused before the first touch joins at its elapsed position', async (t) => {
  // Each event that lets a page start sound, and where the tune then is.
  const cases = gestureEvents.map((type) => ({type, touchedAt: 12500, expected: 12.5}));
  for (const {type, touchedAt, expected} of cases) {
    await t.test(type, async () => {
      const p = page();
      p.clock.now = 1000;
      p.tunes.play('game.mp3');
      await settled();
      const element = p.element('game.mp3');
      assert.deepEqual(p.tunes.states(), {'game.mp3': 'unheard'});
      assert.equal(element.paused, true);

      p.clock.now = 1000 + touchedAt;
      await p.touch(type);
      assert.equal(element.currentTime, expected);
      assert.equal(element.paused, false);
      assert.deepEqual(p.tunes.states(), {'game.mp3': 'playing'});
      assert.deepEqual(p.warnings, [], 'a refusal is no failure');
    });
  }
});

test('events that let no sound start leave a refused tune waiting', async () => {
  const p = page();
  p.tunes.play('game.mp3');
  await settled();
  for (const type of ['touchstart', 'mousemove', 'wheel', 'scroll']) {
    p.gestures.dispatch(type);
  }
  await settled();
  assert.deepEqual(p.tunes.states(), {'game.mp3': 'unheard'});
  assert.equal(p.element('game.mp3').plays, 1);
});

test('a tune past its end by the first touch stays silent, as it would be by then', async () => {
  const p = page();
  p.tunes.play('seikou.mp3');
  await settled();
  p.clock.now = 7000;  // the tune is 6.1 s long
  await p.touch();
  const element = p.element('seikou.mp3');
  assert.equal(element.plays, 1);
  assert.equal(element.paused, true);
  assert.deepEqual(p.tunes.states(), {'seikou.mp3': 'over'});
});

test('a refused tune closed before the first touch never sounds', async () => {
  const p = page();
  p.tunes.play('game.mp3');
  await settled();
  const element = p.element('game.mp3');
  p.tunes.close('game.mp3');
  await p.touch();
  assert.equal(element.plays, 1);
  assert.equal(element.paused, true);
  assert.deepEqual(p.tunes.states(), {});
});

test('the success tune after a click plays from its start, and the music stays closed', async () => {
  const p = page();
  p.tunes.play('game.mp3');
  await settled();
  await p.touch('click');
  p.clock.now = 60000;
  // The win sequence: close the music, play the success tune.
  p.tunes.close('game.mp3');
  p.tunes.play('seikou.mp3');
  await settled();
  assert.deepEqual(p.tunes.states(), {'seikou.mp3': 'playing'});
  assert.equal(p.element('seikou.mp3').currentTime, 0);
  assert.equal(p.element('game.mp3'), undefined);
});

test('a later command for a name replaces a play the browser has not started yet', async (t) => {
  await t.test('play, then close: nothing sounds', async () => {
    const p = page();
    p.browser.touched = true;
    p.browser.holdPlays = true;
    p.tunes.play('game.mp3');
    const element = p.element('game.mp3');
    p.tunes.close('game.mp3');
    p.browser.settle();
    await settled();
    assert.equal(element.src, '');
    assert.deepEqual(p.tunes.states(), {});
  });
  await t.test('close, then play, while a play waits: the last play is the one that sounds', async () => {
    const p = page();
    p.browser.touched = true;
    p.browser.holdPlays = true;
    p.tunes.play('game.mp3');
    const first = p.element('game.mp3');
    p.tunes.close('game.mp3');
    p.tunes.play('game.mp3');
    const second = p.element('game.mp3');
    assert.notEqual(second, first);
    p.browser.settle();
    await settled();
    assert.equal(first.src, '');
    assert.equal(second.paused, false);
    assert.deepEqual(p.tunes.states(), {'game.mp3': 'playing'});
  });
  await t.test('a refusal that comes after the close is no tune left unheard', async () => {
    const p = page();
    p.browser.holdPlays = true;
    p.tunes.play('game.mp3');
    p.tunes.close('game.mp3');
    p.browser.settle();
    await settled();
    await p.touch();
    assert.deepEqual(p.tunes.states(), {});
    assert.equal(p.browser.elements[0].plays, 1);
  });
});

test('a missing tune is silence and one console line, once a name', async () => {
  const p = page();
  p.browser.touched = true;
  p.browser.files.delete('game.mp3');
  p.browser.files.delete('seikou.mp3');
  for (let restart = 0; restart < 3; ++restart) {
    p.tunes.play('game.mp3');
    await settled();
    p.tunes.close('game.mp3');
  }
  p.tunes.play('seikou.mp3');
  await settled();
  assert.equal(p.warnings.length, 2);
  assert.match(p.warnings[0], /^rupina: no sound from game\.mp3: /);
  assert.match(p.warnings[1], /^rupina: no sound from seikou\.mp3: /);
  assert.deepEqual(p.tunes.states(), {});
  assert.ok(p.browser.elements.every((e) => e.src === '' && e.discarded));
});

test('a tune found broken while it waits for the first touch is silence and one line', async () => {
  const p = page();
  p.tunes.play('game.mp3');
  await settled();
  const element = p.element('game.mp3');
  element.fire('error');  // the file turned out not to be a tune
  element.fire('error');
  await p.touch();
  assert.equal(p.warnings.length, 1);
  assert.match(p.warnings[0], /^rupina: no sound from game\.mp3: /);
  assert.equal(element.plays, 1);
  assert.deepEqual(p.tunes.states(), {});
});

test('an element whose play throws instead of answering is a missing tune, not a crash', async () => {
  const p = page();
  p.browser.touched = true;
  const makeAudio = p.tunes.env.makeAudio;
  p.tunes.env.makeAudio = (name) => {
    const element = makeAudio(name);
    element.play = () => { throw new Error('no audio output device'); };
    return element;
  };
  assert.doesNotThrow(() => p.tunes.play('game.mp3'));
  await settled();
  assert.deepEqual(p.tunes.states(), {});
  assert.equal(p.warnings.length, 1);
  assert.match(p.warnings[0], /no audio output device/);
});
