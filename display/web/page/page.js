// The page side of the web window (display/web/web_game_window.cpp): it paints what the C++
// window tells it to and queues the player's input for it, and decides nothing of the game.
// Every call the game makes into the page is one method of `Kelmora` below, reached through a
// one-line forward in display/web/page_calls.cpp.
// It runs before the game's script (kelmora.js: emcc's loader with the .wasm inside), so that it
// is there to say so when that script cannot be loaded.

var Kelmora = {
  // The kinds of input, as PageInput in display/web/page_calls.h.
  INPUT: {NONE: 0, KEY_DOWN: 1, KEY_UP: 2, START_CLICK: 3, RELEASE_KEYS: 4, NEW_SURFACE: 5, PAGE_HIDDEN: 6},

  client: document.getElementById('client'),
  surface: null,
  labels: [],
  button: null,
  score: null,
  input: [], // {kind, key}, oldest first
  lastTakenKey: 0,
  wasm: null, // the .wasm as base64: the game's script sets it before emcc's loader runs
  live: false, // the game runs and may be called
  held: false, // the game sleeps: input is only queued
  newSurfaceInSleep: null, // ends the game's sleep early, for a new surface
  timeout: 0,
  lastColour: -1,

  css: function (colour) {
    return 'rgb(' + (colour & 255) + ',' + ((colour >> 8) & 255) + ',' + ((colour >> 16) & 255) + ')';
  },

  sizeClient: function (width, height) {
    Kelmora.client.style.width = width + 'px';
    Kelmora.client.style.height = height + 'px';
  },

  devicePixelRatio: function () {
    return window.devicePixelRatio || 1;
  },

  createSurface: function (width, height, colour) {
    const canvas = document.getElementById('surface');
    canvas.width = width; // a new backing store, blank
    canvas.height = height;
    Kelmora.surface = canvas.getContext('2d', {alpha: false});
    Kelmora.lastColour = -1;
    Kelmora.fill(0, 0, width, height, colour);
  },

  // The last step of a fill of the game (WebGameWindow::Fill, then kelmora_surface_fill): the
  // canvas shows it in the browser's next frame.
  fill: function (left, top, width, height, colour) {
    const surface = Kelmora.surface;
    if (colour !== Kelmora.lastColour) {
      surface.fillStyle = Kelmora.css(colour);
      Kelmora.lastColour = colour;
    }
    surface.fillRect(left, top, width, height); // whole device pixels: no edge is blended
  },

  // A picture of width x height device pixels, four bytes each (red, green, blue, alpha), at
  // (left, top) of the surface.
  picture: function (left, top, bytes, width, height) {
    Kelmora.surface.putImageData(new ImageData(bytes, width, height), left, top);
  },

  place: function (element, left, top, width, height) {
    const style = element.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    Kelmora.client.appendChild(element);
  },

  createLabel: function (index, id, left, top, width, height, alignRight, fontPixels, fontFamily) {
    const label = document.createElement('div');
    label.id = id;
    label.className = 'label';
    label.style.textAlign = alignRight ? 'right' : 'left';
    label.style.font = fontPixels + 'px ' + fontFamily + ', sans-serif';
    Kelmora.place(label, left, top, width, height);
    Kelmora.labels[index] = label;
  },

  labelCaption: function (index, text) {
    Kelmora.labels[index].textContent = text;
  },

  labelColours: function (index, back, fore) {
    const style = Kelmora.labels[index].style;
    style.backgroundColor = Kelmora.css(back);
    style.color = Kelmora.css(fore);
  },

  createButton: function (left, top, width, height, caption) {
    const button = document.createElement('button');
    button.id = 'cmdStart';
    button.type = 'button';
    button.textContent = caption;
    // The game's keys belong to the page: the button never takes the keyboard focus, so Space
    // or Enter cannot click it again.
    button.tabIndex = -1;
    button.addEventListener('mousedown', function (e) { e.preventDefault(); });
    button.addEventListener('click', function () {
      button.blur();
      Kelmora.post(Kelmora.INPUT.START_CLICK, 0);
    });
    Kelmora.place(button, left, top, width, height);
    Kelmora.button = button;
  },

  showButton: function (visible) {
    Kelmora.button.hidden = !visible;
  },

  // The digits are pixels of the surface: a screen reader finds the score on this element, which
  // shows nothing, as an image named by the row's text. Choice: no live region, as a held soft
  // drop scores faster than anyone can listen.
  createScore: function (left, top, width, height) {
    const score = document.createElement('div');
    score.id = 'score';
    score.setAttribute('role', 'img');
    Kelmora.place(score, left, top, width, height);
    Kelmora.score = score;
  },

  scoreText: function (text) {
    Kelmora.score.setAttribute('aria-label', text === '' ? 'Score' : 'Score: ' + text);
  },

  // The player's input, queued for the game. Next: kelmora_deliver (display/web/page_calls.cpp),
  // unless the game sleeps in a lock's second: then the input waits in the queue.
  post: function (kind, key) {
    // In the lock's second the game wakes for a new surface alone; the rest waits for the lock.
    if (kind === Kelmora.INPUT.NEW_SURFACE && Kelmora.newSurfaceInSleep) {
      Kelmora.newSurfaceInSleep();
      return;
    }
    Kelmora.input.push({kind: kind, key: key});
    if (Kelmora.live && !Kelmora.held) Module._kelmora_deliver();
  },

  inputCount: function () {
    return Kelmora.input.length;
  },

  takeInput: function () {
    const input = Kelmora.input.shift();
    if (input === undefined) return Kelmora.INPUT.NONE;
    Kelmora.lastTakenKey = input.key;
    return input.kind;
  },

  takenKey: function () {
    return Kelmora.lastTakenKey;
  },

  holdInput: function (held) {
    Kelmora.held = held !== 0;
  },

  // The lock's second: done(0) after delayMs, or done(1) at once for a new surface meanwhile.
  sleep: function (delayMs, done) {
    const timeout = setTimeout(function () {
      Kelmora.newSurfaceInSleep = null;
      done(0);
    }, delayMs);
    Kelmora.newSurfaceInSleep = function () {
      clearTimeout(timeout);
      Kelmora.newSurfaceInSleep = null;
      done(1);
    };
  },

  wakeAfter: function (delayMs) {
    clearTimeout(Kelmora.timeout);
    Kelmora.timeout = delayMs < 0 ? 0 : setTimeout(function () {
      Kelmora.timeout = 0;
      Module._kelmora_wake();
    }, delayMs);
  },

  timeOfDay: function () {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
  },

  ready: function () {
    Kelmora.live = true;
    document.documentElement.dataset.state = 'ready';
  },

  fail: function () {
    if (document.documentElement.dataset.state === 'failed') return;
    document.documentElement.dataset.state = 'failed';
    document.getElementById('failure').hidden = false;
  },

  bytes: function (base64) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
    const text = atob(base64); // browsers from before 2025
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  },

  // The letter a key's position carries on a US keyboard, whatever the layout: KeyJ is J.
  letter: function (e) {
    return /^Key[A-Z]$/.test(e.code) ? e.code.charCodeAt(3) : 0;
  },

  // A zoom or a move to a screen of another pixel ratio needs a new surface.
  watchRatio: function () {
    matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)').addEventListener('change', function () {
      Kelmora.post(Kelmora.INPUT.NEW_SURFACE, 0);
      Kelmora.watchRatio();
    }, {once: true});
  },
};

// A key press starts here. Next: Kelmora.post, above.
window.addEventListener('keydown', function (e) {
  const code = Kelmora.letter(e);
  // Choice: with Ctrl, Alt or Meta a letter is the browser's shortcut, not the game's key.
  if (code === 0 || e.ctrlKey || e.altKey || e.metaKey) return;
  e.preventDefault();
  Kelmora.post(Kelmora.INPUT.KEY_DOWN, code);
});
window.addEventListener('keyup', function (e) {
  const code = Kelmora.letter(e);
  if (code !== 0) Kelmora.post(Kelmora.INPUT.KEY_UP, code);
});
// A key held while the page loses the keyboard or is hidden counts as released
// (docs/decisions.md, 10); a hidden page also pauses a running game (docs/decisions.md, 13).
// The page can be hidden without a blur: one that had lost the keyboard already.
window.addEventListener('blur', function () { Kelmora.post(Kelmora.INPUT.RELEASE_KEYS, 0); });
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') Kelmora.post(Kelmora.INPUT.PAGE_HIDDEN, 0);
});
// A canvas whose backing store the browser dropped comes back blank.
document.getElementById('surface').addEventListener('contextrestored', function () {
  Kelmora.post(Kelmora.INPUT.NEW_SURFACE, 0);
});
Kelmora.watchRatio();

// The game's script, kelmora.js, did not arrive: a missing file, a blocked request, no server.
window.addEventListener('error', function (e) {
  if (e.target instanceof HTMLScriptElement) Kelmora.fail();
}, true);

// What emcc's loader asks of the page. The .wasm comes inside the game's script as base64
// (Kelmora.wasm), so it is compiled and started in that script's own task: the game draws its
// first picture before the browser's first frame, with no fetch to wait for.
var Module = {
  instantiateWasm: function (imports, receiveInstance) {
    try {
      const module = new WebAssembly.Module(Kelmora.bytes(Kelmora.wasm));
      Kelmora.wasm = null;
      receiveInstance(new WebAssembly.Instance(module, imports), module);
    } catch (error) {
      Kelmora.fail(); // a browser without WebAssembly, or a policy that forbids it
      throw error;
    }
    return {};
  },
  onRuntimeInitialized: function () { Module._kelmora_start(); },
  onAbort: Kelmora.fail,
};
