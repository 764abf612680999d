// SPDX-License-Identifier: MIT
// The play-through's solver: the three starting layouts as core/ holds them
// (read from its header, not copied here), the slide rule written apart from
// the game's own code, and a weighted A* over Manhattan distance that finds
// a winning list of clicks in well under a second. Runs of single slides in
// one direction are joined into one click on the farthest tile, as a player
// slides a whole row or column at once.
'use strict';

const fs = require('fs');
const path = require('path');

const EMPTY = -1;

// The layouts, tile per cell (-1 for the empty cell), from core's header.
function readLayouts(root) {
  const header = fs.readFileSync(
    path.join(root, 'core', 'include', 'rupina', 'core', 'layouts.hpp'), 'utf8');
  const table = /kStartLayouts\s*\{\{([\s\S]*?)\}\};/.exec(header);
  if (!table) throw new Error('core/include/rupina/core/layouts.hpp: no kStartLayouts table');
  const layouts = [...table[1].matchAll(/\{([^{}]*)\}/g)].map((row) =>
    row[1].split(',').map((v) => v.trim()).filter((v) => v !== '')
      .map((v) => (v === 'kEmpty' ? EMPTY : Number(v))));
  for (const layout of layouts) {
    const tiles = layout.filter((t) => t !== EMPTY).sort((a, b) => a - b);
    if (layout.length !== 16 || tiles.join() !== [...Array(15).keys()].join()) {
      throw new Error(`core's layout table does not read as 16 cells: ${layout}`);
    }
  }
  return layouts;
}

// The board after a click on `cell`: every tile between it and the empty cell
// in its row or column moves one place toward the empty cell; elsewhere
// nothing moves.
function slide(tiles, cell) {
  const empty = tiles.indexOf(EMPTY);
  if (empty < 0 || empty === cell) return tiles.slice();
  let step = 0;
  if (Math.floor(empty / 4) === Math.floor(cell / 4)) step = cell > empty ? 1 : -1;
  else if (empty % 4 === cell % 4) step = cell > empty ? 4 : -4;
  const next = tiles.slice();
  if (step === 0) return next;
  for (let at = empty; at !== cell; at += step) next[at] = next[at + step];
  next[cell] = EMPTY;
  return next;
}

const solved = () => [...Array(15).keys(), EMPTY];

function manhattan(tiles) {
  let sum = 0;
  tiles.forEach((t, cell) => {
    if (t === EMPTY) return;
    sum += Math.abs(Math.floor(t / 4) - Math.floor(cell / 4)) + Math.abs((t % 4) - (cell % 4));
  });
  return sum;
}

class Heap {
  constructor() { this.items = []; }
  get size() { return this.items.length; }
  push(priority, value) {
    const items = this.items;
    items.push([priority, value]);
    let i = items.length - 1;
    while (i > 0) {
      const parent = (i - 1) >> 1;
      if (items[parent][0] <= items[i][0]) break;
      [items[parent], items[i]] = [items[i], items[parent]];
      i = parent;
    }
  }
  pop() {
    const items = this.items;
    const top = items[0];
    const last = items.pop();
    if (items.length) {
      items[0] = last;
      let i = 0;
      for (;;) {
        const l = 2 * i + 1, r = l + 1;
        let least = i;
        if (l < items.length && items[l][0] < items[least][0]) least = l;
        if (r < items.length && items[r][0] < items[least][0]) least = r;
        if (least === i) break;
        [items[least], items[i]] = [items[i], items[least]];
        i = least;
      }
    }
    return top[1];
  }
}

// Clicks (cells) that take `start` to the solved board, each on a tile in
// the empty cell's row or column.
function solve(start, maxStates = 3000000) {
  const key = (t) => t.map((v) => (v === EMPTY ? 'f' : v.toString(16))).join('');
  const goal = key(solved());
  const seen = new Map([[key(start), { parent: null, click: -1, cost: 0, tiles: start }]]);
  const open = new Heap();
  open.push(3 * manhattan(start), key(start));
  let steps = null;
  while (open.size && seen.size < maxStates) {
    const at = open.pop();
    if (at === goal) {
      steps = [];
      for (let k = at; seen.get(k).parent !== null; k = seen.get(k).parent) steps.push(seen.get(k).click);
      steps.reverse();
      break;
    }
    const { tiles, cost } = seen.get(at);
    const gap = tiles.indexOf(EMPTY);
    const row = Math.floor(gap / 4), column = gap % 4;
    for (const cell of [row > 0 ? gap - 4 : -1, row < 3 ? gap + 4 : -1,
      column > 0 ? gap - 1 : -1, column < 3 ? gap + 1 : -1]) {
      if (cell < 0) continue;
      const next = slide(tiles, cell);
      const k = key(next);
      const found = seen.get(k);
      if (found && found.cost <= cost + 1) continue;
      seen.set(k, { parent: at, click: cell, cost: cost + 1, tiles: next });
      open.push(cost + 1 + 3 * manhattan(next), k);
    }
  }
  if (!steps) return null;
  // Single slides in one direction, one after another, become one click.
  const clicks = [];
  let gap = start.indexOf(EMPTY);
  let direction = null;
  for (const cell of steps) {
    const d = cell - gap;
    if (d === direction && clicks.length) clicks[clicks.length - 1] = cell;
    else clicks.push(cell);
    direction = d;
    gap = cell;
  }
  return clicks;
}

module.exports = { EMPTY, readLayouts, slide, solve, solved };
