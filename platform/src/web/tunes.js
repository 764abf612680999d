// SPDX-License-Identifier: MIT
// The game's two tunes on a page, one <audio> element a name: the browser
// fetches, decodes and streams the MP3 itself, and nothing here ever waits
// for it.
//
// The commands mean what they mean on Linux and Windows:
// - "play" opens the tune by itself the first time and starts it from the
//   beginning; a play of a tune already open starts it again;
// - "close" stops it and lets the element go (the browser drops what it
//   fetched), so the next "play" starts afresh;
// - a later command for a name replaces one still waiting: a play the
//   browser has not started yet when its close comes never sounds;
// - a tune that cannot be played (missing, not an MP3) is silence and one
//   line, once a name for the page's life.
//
// Browsers refuse to start sound before the player has touched the page.
// The music starts at load, before any touch, so a tune refused that way is
// kept as playing unheard, with the time it was started: on the player's
// first pointer, key or touch it joins where it would be by then, and so
// stays in step with the music chain's timers (which restart it after
// 141 s). The success tune always comes after a click, and so is never
// refused; were it, it would join the same way.
//
// Loaded into the game's program ahead of its own code (and by the tests
// under node, which give it stand-ins for the page): it only defines
// RupinaTunes.
var RupinaTunes = (function () {
  'use strict';

  // What the browser's first touch is made of: the events that let a page
  // start sound (a touch counts at its end, not its start).
  var gestureEvents = ['pointerdown', 'pointerup', 'mousedown', 'keydown', 'touchend', 'click'];

  // env: {
  //   makeAudio(name): a new <audio> element for the tune (or a stand-in),
  //   discard(element): the element is no longer the tune's,
  //   now(): milliseconds on a steady clock,
  //   gestures: where the player's events arrive (the page's window),
  //   warn(line): the console's warning line,
  //   base: what a tune's name is resolved against ('' for the page's folder)
  // }
  function Tunes(env) {
    this.env = env;
    this.open = new Map();  // name -> entry
    this.failed = new Set();  // names already said to be missing
    var self = this;
    this.onGesture = function () { self.joinUnheard(); };
    for (var i = 0; i < gestureEvents.length; ++i) {
      env.gestures.addEventListener(gestureEvents[i], this.onGesture, {capture: true, passive: true});
    }
  }

  Tunes.prototype.command = function (verb, name) {
    if (verb === 'play') this.play(name);
    else if (verb === 'close') this.close(name);
  };

  Tunes.prototype.play = function (name) {
    var entry = this.open.get(name);
    if (!entry) {
      var element = this.env.makeAudio(name);
      entry = {name: name, element: element, state: 'starting', startedAt: 0, attempt: 0};
      var self = this;
      entry.onError = function () { self.fail(entry, 'the browser could not load it'); };
      element.addEventListener('error', entry.onError);
      element.preload = 'auto';
      element.src = this.env.base + name;
      this.open.set(name, entry);
    } else {
      element = entry.element;
      element.currentTime = 0;
    }
    entry.startedAt = this.env.now();
    this.start(entry);
  };

  // Asks the element to sound; what the browser answers decides its state,
  // unless a later command for the name came first.
  Tunes.prototype.start = function (entry) {
    var attempt = ++entry.attempt;
    var self = this;
    var current = function () { return self.open.get(entry.name) === entry && entry.attempt === attempt; };
    entry.state = 'starting';
    var started;
    try {
      started = entry.element.play();
    } catch (error) {
      started = Promise.reject(error);
    }
    Promise.resolve(started).then(function () {
      if (current()) entry.state = 'playing';
    }, function (error) {
      if (!current()) return;
      if (error && error.name === 'NotAllowedError') {
        entry.state = 'unheard';
      } else {
        self.fail(entry, (error && error.message) || 'the browser would not play it');
      }
    });
  };

  Tunes.prototype.close = function (name) {
    var entry = this.open.get(name);
    if (!entry) return;
    this.open.delete(name);
    this.release(entry);
  };

  Tunes.prototype.release = function (entry) {
    var element = entry.element;
    element.removeEventListener('error', entry.onError);
    element.pause();
    // Without its source the element stops fetching and lets go of what it
    // holds.
    element.removeAttribute('src');
    element.load();
    this.env.discard(element);
  };

  Tunes.prototype.fail = function (entry, why) {
    if (this.open.get(entry.name) !== entry) return;
    this.open.delete(entry.name);
    this.release(entry);
    if (this.failed.has(entry.name)) return;
    this.failed.add(entry.name);
    this.env.warn('rupina: no sound from ' + entry.name + ': ' + String(why).slice(0, 200));
  };

  // The player has touched the page: every tune refused so far starts where
  // it would be had it been heard from its start; one already past its end
  // stays silent, as it would be by now.
  Tunes.prototype.joinUnheard = function () {
    var self = this;
    this.open.forEach(function (entry) {
      if (entry.state !== 'unheard') return;
      var elapsed = (self.env.now() - entry.startedAt) / 1000;
      var duration = entry.element.duration;
      if (isFinite(duration) && duration > 0 && elapsed >= duration) {
        entry.state = 'over';
        return;
      }
      entry.element.currentTime = elapsed;
      self.start(entry);
    });
  };

  // Which tunes are open and how each stands, for the tests and the page's
  // play-through: {name: 'starting' | 'playing' | 'unheard' | 'over'}.
  Tunes.prototype.states = function () {
    var out = {};
    this.open.forEach(function (entry, name) { out[name] = entry.state; });
    return out;
  };

  // The page's own: its <audio> elements, its clock, its window.
  function forPage() {
    return new Tunes({
      makeAudio: function (name) {
        var element = document.createElement('audio');
        element.hidden = true;
        element.dataset.tune = name;
        document.body.appendChild(element);
        return element;
      },
      discard: function (element) {
        if (element.parentNode) element.parentNode.removeChild(element);
      },
      now: function () { return performance.now(); },
      gestures: window,
      warn: function (line) { console.warn(line); },
      base: ''
    });
  }

  return {Tunes: Tunes, forPage: forPage, gestureEvents: gestureEvents};
})();
