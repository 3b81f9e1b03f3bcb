// The touch keys: one per game key, beside the window, where a pointer is coarse or after the
// first touch. A key reaches the game as its letter's key-down and key-up through the page's
// input queue (Kelmora.post), as the keyboard does. Pointer events, so that a finger, a pen and a
// mouse on a key behave alike; each key follows the one pointer that went down on it, so
// several fingers at once work.
// It travels inside the page after page.js (windows/web/page_html.py), so it runs before the
// game's script.

var TouchKeys = {
  SIZE: Kelmora.TOUCH_KEY.SIZE, // CSS pixels square: more than the 48 a finger needs
  GAP: Kelmora.TOUCH_KEY.GAP,
  // Choice: a held key repeats as a keyboard's does, after a delay at a steady rate
  // (game/game_actions.h, which the gamepad shares).
  REPEAT_DELAY_MS: Kelmora.actions.REPEAT_DELAY_MS,
  REPEAT_INTERVAL_MS: Kelmora.actions.REPEAT_INTERVAL_MS,

  // Two groups of three, for the two thumbs: each a row of two above one key in the middle.
  // [letter, name for assistive technology, mark, repeats], from the table of actions
  // (game/game_actions.h). The marks are drawn, in a box of 24 units: filled paths, and stroked
  // ones after a '|'. Choice: not the symbols of a font, whose lookup among the fallback fonts
  // cost the first frame a fifth on a phone.
  GROUPS: [0, 1].map(function (group) {
    return Kelmora.actions.list.filter(function (a) { return a.touchGroup === group; }).map(function (a) {
      return [String.fromCharCode(a.code), a.name, a.mark, a.held !== 'once'];
    });
  }),
  // The pause key while the game is paused: it resumes.
  RESUME: ['resume', 'M8 5L19 12L8 19Z'],

  shown: false,
  keys: [], // the key elements, in the order of GROUPS
  box: null,
  pause: null, // the pause key

  // Made when they are first shown: with a mouse alone the page never builds them.
  create: function () {
    const box = document.createElement('div');
    box.id = 'touchKeys';
    for (const group of TouchKeys.GROUPS) {
      for (const [letter, name, mark, repeats] of group) {
        const key = document.createElement('button');
        key.type = 'button';
        key.className = 'touchKey';
        key.tabIndex = -1; // the game's keys belong to the page, as Start's do
        key.appendChild(TouchKeys.picture(mark));
        key.setAttribute('aria-label', name);
        if (letter === 'P') {
          TouchKeys.pause = key;
          key.classList.add('pause');
          key.marks = {pause: [name, key.firstChild], resume: [TouchKeys.RESUME[0], TouchKeys.picture(TouchKeys.RESUME[1])]};
        }
        key.dataset.code = letter.charCodeAt(0);
        key.dataset.repeats = repeats ? '1' : '';
        TouchKeys.listen(key);
        box.appendChild(key);
        TouchKeys.keys.push(key);
      }
    }
    TouchKeys.box = box;
    TouchKeys.showState();
    document.body.appendChild(box);
  },

  // While paused the pause key shows resume; while no game runs the other keys show inactive
  // (they still reach the game, which does nothing with them then).
  showState: function () {
    if (!TouchKeys.box) return;
    const [name, picture] = TouchKeys.pause.marks[Kelmora.running && Kelmora.paused ? 'resume' : 'pause'];
    if (TouchKeys.pause.firstChild !== picture) TouchKeys.pause.replaceChildren(picture);
    TouchKeys.pause.setAttribute('aria-label', name);
    TouchKeys.box.classList.toggle('idle', !Kelmora.running);
    for (const key of TouchKeys.keys) {
      if (key === TouchKeys.pause) continue;
      if (Kelmora.running) key.removeAttribute('aria-disabled');
      else key.setAttribute('aria-disabled', 'true');
    }
  },

  picture: function (mark) {
    const svg = 'http://www.w3.org/2000/svg';
    const picture = document.createElementNS(svg, 'svg');
    picture.setAttribute('viewBox', '0 0 24 24');
    picture.setAttribute('aria-hidden', 'true');
    const [filled, stroked] = mark.split('|');
    for (const [d, fill] of [[filled, true], [stroked, false]]) {
      if (!d) continue;
      const path = document.createElementNS(svg, 'path');
      path.setAttribute('d', d);
      path.setAttribute('fill', fill ? 'currentColor' : 'none');
      if (!fill) {
        path.setAttribute('stroke', 'currentColor');
        path.setAttribute('stroke-width', '2.5');
      }
      picture.appendChild(path);
    }
    return picture;
  },

  // The groups at the viewport's bottom corners when it is upright, at the middle of its sides
  // when it lies: in the band page.js left free, outside the window.
  arrange: function (upright, viewWidth, viewHeight) {
    const size = TouchKeys.SIZE, gap = TouchKeys.GAP, group = 2 * size + gap;
    const top = upright ? viewHeight - gap - group : (viewHeight - group) / 2;
    const lefts = [gap, viewWidth - gap - group];
    TouchKeys.keys.forEach(function (key, i) {
      const left = lefts[Math.floor(i / 3)], place = i % 3;
      const style = key.style;
      style.left = left + (place === 1 ? size + gap : place === 2 ? (size + gap) / 2 : 0) + 'px';
      style.top = top + (place === 2 ? size + gap : 0) + 'px';
      style.width = size + 'px';
      style.height = size + 'px';
    });
  },

  show: function () {
    if (TouchKeys.shown) return;
    TouchKeys.shown = true;
    TouchKeys.create();
    Kelmora.fit(true); // the keys change what stands on the page, not the viewport
  },

  listen: function (key) {
    let pointer = null, repeat = 0;
    const code = Number(key.dataset.code);
    const release = function () {
      if (pointer === null) return;
      pointer = null;
      clearTimeout(repeat);
      clearInterval(repeat);
      key.classList.remove('down');
      Kelmora.post(Kelmora.INPUT.KEY_UP, code);
    };
    key.release = release;
    key.addEventListener('pointerdown', function (e) {
      e.preventDefault(); // no focus, no compatibility mouse events
      if (pointer !== null || e.button !== 0) return;
      pointer = e.pointerId;
      key.setPointerCapture(e.pointerId);
      key.classList.add('down');
      Kelmora.post(Kelmora.INPUT.KEY_DOWN, code, e.timeStamp);
      if (!key.dataset.repeats) return;
      repeat = setTimeout(function () {
        repeat = setInterval(function () { Kelmora.post(Kelmora.INPUT.KEY_DOWN, code); }, TouchKeys.REPEAT_INTERVAL_MS);
      }, TouchKeys.REPEAT_DELAY_MS);
    });
    // Captured, the pointer stays the key's wherever it goes: off the key, it lets the key go.
    key.addEventListener('pointermove', function (e) {
      if (e.pointerId !== pointer) return;
      const r = key.getBoundingClientRect();
      if (e.clientX < r.left || e.clientX >= r.right || e.clientY < r.top || e.clientY >= r.bottom) release();
    });
    for (const kind of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      key.addEventListener(kind, function (e) {
        if (e.pointerId === pointer) release();
      });
    }
    key.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // Choice: no touchstart listener. The key's touch-action (kelmora.css) already keeps a
    // finger on it from scrolling, and a listener that may cancel the touch makes Chromium hold
    // the page's tasks back until its next frame, and a held drop's first rows with them.
  },

  // docs/decisions.md, 10: keys held while the page loses the keyboard or is hidden count as
  // released; a finger still down repeats no more.
  releaseAll: function () {
    for (const key of TouchKeys.keys) key.release();
  },
};

Kelmora.touchKeys = TouchKeys;
if (matchMedia('(any-pointer: coarse)').matches) TouchKeys.show();
matchMedia('(any-pointer: coarse)').addEventListener('change', function (e) {
  if (e.matches) TouchKeys.show();
});
window.addEventListener('pointerdown', function (e) {
  if (e.pointerType === 'touch') TouchKeys.show();
}, true);
window.addEventListener('blur', TouchKeys.releaseAll);
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') TouchKeys.releaseAll();
});
