// The page side of the web window (windows/web/web_game_window.cpp): it paints what the C++
// window tells it to and queues the player's input for it, and decides nothing of the game.
// Every call the game makes into the page is one method of `Kelmora` below, reached through a
// one-line forward in windows/web/page_calls.cpp.
// It runs before the game's script (kelmora.js: the touch keys, then emcc's loader with the .wasm
// inside), so that it is there to say so when that script cannot be loaded.

var Kelmora = {
  // The kinds of input, as PageInput in windows/web/page_calls.h.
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
  // The window's scale on the page (docs/decisions.md, 11): the client area is shown at
  // clientWidth x clientHeight times `scale` CSS pixels, and drawn at `surfaceRatio()` device
  // pixels per CSS pixel of the layout, one canvas pixel to a device pixel.
  clientWidth: 792, clientHeight: 566, // the layout's, until the game gives them
  scale: 1,
  drawnRatio: 0, // the surface ratio of the surface the game last made
  surfacePending: false, // a new surface is asked for and not yet made
  placed: [], // [element, left, top, width, height] in layout pixels, to place again at a new scale
  touchKeys: null, // touch_keys.js, at the head of the game's script: the keys beside the window
  // The touch keys' size and spacing in CSS pixels, here so that the page leaves their band free
  // from its first paint, before their script has come (touch_keys.js).
  TOUCH_KEY: {SIZE: 56, GAP: 8},
  coarse: matchMedia('(any-pointer: coarse)').matches,
  running: false, // the game's state as it last told the page: a game runs; it is paused
  paused: false,

  css: function (colour) {
    return 'rgb(' + (colour & 255) + ',' + ((colour >> 8) & 255) + ',' + ((colour >> 16) & 255) + ')';
  },

  // The layout's size of the client area, in CSS pixels at full scale.
  sizeClient: function (width, height) {
    Kelmora.clientWidth = width;
    Kelmora.clientHeight = height;
    Kelmora.fit();
  },

  createSurface: function (width, height, colour) {
    const canvas = document.getElementById('surface');
    canvas.width = width; // a new backing store, blank
    canvas.height = height;
    // Exactly its backing store's device pixels: the browser never scales the picture.
    canvas.style.width = width / window.devicePixelRatio + 'px';
    canvas.style.height = height / window.devicePixelRatio + 'px';
    Kelmora.drawnRatio = Kelmora.surfaceRatio();
    Kelmora.surfacePending = false;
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

  // Places an element of the client area by the layout's CSS pixels, at the window's scale.
  place: function (element, left, top, width, height) {
    Kelmora.placed.push([element, left, top, width, height]);
    Kelmora.client.appendChild(element);
    Kelmora.scaleElement(element, left, top, width, height);
  },

  scaleElement: function (element, left, top, width, height) {
    const s = Kelmora.scale, style = element.style;
    style.left = left * s + 'px';
    style.top = top * s + 'px';
    style.width = width * s + 'px';
    style.height = height * s + 'px';
    if (element.dataset.fontPixels) style.fontSize = element.dataset.fontPixels * s + 'px';
    if (element !== Kelmora.button) return;
    // The browser's own size for a button's text, at full scale.
    style.fontSize = s === 1 ? '' : 13.3333 * s + 'px';
    if (Kelmora.live) Kelmora.startTarget();
  },

  // Start is tapped as it is clicked: its target is at least 48 CSS pixels each way, around its
  // drawn face, and kept inside the client area, where a target beyond it would be cut off.
  // Placed once the first picture is made: reading the button's border lays the page out, which
  // then costs the first frame nothing more.
  startTarget: function () {
    const button = Kelmora.button, style = button.style, s = Kelmora.scale;
    const left = parseFloat(style.left), top = parseFloat(style.top);
    const width = parseFloat(style.width), height = parseFloat(style.height);
    const clientWidth = Kelmora.clientWidth * s, clientHeight = Kelmora.clientHeight * s;
    const targetWidth = Math.max(width, 48), targetHeight = Math.max(height, 48);
    const x = Math.min(Math.max(left + (width - targetWidth) / 2, 0), clientWidth - targetWidth);
    const y = Math.min(Math.max(top + (height - targetHeight) / 2, 0), clientHeight - targetHeight);
    // Placed from inside the button's border.
    style.setProperty('--target-left', x - left - button.clientLeft + 'px');
    style.setProperty('--target-top', y - top - button.clientTop + 'px');
    style.setProperty('--target-width', targetWidth + 'px');
    style.setProperty('--target-height', targetHeight + 'px');
  },

  // Device pixels per CSS pixel of the layout: the surface is drawn at this ratio.
  surfaceRatio: function () {
    return (window.devicePixelRatio || 1) * Kelmora.scale;
  },

  // An offset of the window to whole CSS pixels (a viewport a pixel larger than the window, as a
  // screen of a fractional ratio can leave, keeps it at the corner), never below 0, then down to
  // whole device pixels, so that the surface's pixels fall on the screen's and the window stays
  // whole in the viewport.
  snap: function (cssPixels) {
    const ratio = window.devicePixelRatio || 1;
    return Math.floor(Math.max(0, Math.floor(cssPixels)) * ratio + 1e-6) / ratio;
  },

  // The room the touch keys take beside the window, below it or at each of its sides: from the
  // first paint where a pointer is coarse, so that nothing moves when the keys come.
  keyBand: function () {
    const keys = Kelmora.touchKeys;
    if (keys ? !keys.shown : !Kelmora.coarse) return 0;
    return 2 * Kelmora.TOUCH_KEY.SIZE + 3 * Kelmora.TOUCH_KEY.GAP;
  },

  // The largest scale at which a box of width x height CSS pixels, drawn in whole device pixels,
  // fits a room of roomWidth x roomHeight. Choice: a scale at which the box is a whole number of
  // device pixels wide, so that its picture is that width over the layout's exactly, and a
  // reader of it needs no other figure.
  fitScale: function (width, height, roomWidth, roomHeight) {
    const ratio = window.devicePixelRatio || 1;
    const s = Math.min(Math.floor(roomWidth * ratio + 1e-6) / (width * ratio),
                       Math.floor(roomHeight * ratio + 1e-6) / (height * ratio));
    return Math.max(1, Math.floor(width * s * ratio + 1e-6)) / (width * ratio);
  },

  // The window whole and centred, at the largest scale that fits the viewport beside the touch
  // keys (below it when the viewport is upright, at its sides when it lies), above 1 as well as
  // below. A new scale or a new pixel ratio asks the game for a new surface.
  fit: function () {
    const viewWidth = document.documentElement.clientWidth, viewHeight = document.documentElement.clientHeight;
    const keys = Kelmora.touchKeys && Kelmora.touchKeys.shown ? Kelmora.touchKeys : null;
    const upright = viewHeight >= viewWidth;
    const band = Kelmora.keyBand();
    const spaceWidth = upright ? viewWidth : viewWidth - 2 * band;
    const spaceHeight = upright ? viewHeight - band : viewHeight;
    const s = Kelmora.fitScale(Kelmora.clientWidth, Kelmora.clientHeight, spaceWidth, spaceHeight);
    const rescaled = s !== Kelmora.scale;
    Kelmora.scale = s;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(Kelmora.clientWidth * s * ratio) / ratio;
    const height = Math.round(Kelmora.clientHeight * s * ratio) / ratio;
    const left = Kelmora.snap((upright ? 0 : band) + (spaceWidth - width) / 2);
    const top = Kelmora.snap((spaceHeight - height) / 2);
    const style = Kelmora.client.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    if (rescaled) {
      for (const [element, l, t, w, h] of Kelmora.placed) Kelmora.scaleElement(element, l, t, w, h);
    }
    if (keys) keys.arrange(upright, viewWidth, viewHeight);
    if (Kelmora.drawnRatio !== Kelmora.surfaceRatio()) Kelmora.newSurface();
  },

  // One new surface however many resizes come while the game sleeps through a lock's second.
  newSurface: function () {
    if (!Kelmora.live || Kelmora.surfacePending) return;
    Kelmora.surfacePending = true;
    Kelmora.post(Kelmora.INPUT.NEW_SURFACE, 0);
  },

  createLabel: function (index, id, left, top, width, height, alignRight, fontPixels, fontFamily) {
    const label = document.createElement('div');
    label.id = id;
    label.className = 'label';
    label.style.textAlign = alignRight ? 'right' : 'left';
    label.style.font = fontPixels + 'px ' + fontFamily + ', sans-serif';
    label.dataset.fontPixels = fontPixels; // 27 x the scale when placed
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
    Kelmora.button = button;
    Kelmora.place(button, left, top, width, height);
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

  // The player's input, queued for the game. Next: kelmora_deliver (windows/web/page_calls.cpp),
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

  // What the touch keys show: the pause key's mark, and whether the other keys are live.
  gameState: function (running, paused) {
    Kelmora.running = running !== 0;
    Kelmora.paused = paused !== 0;
    if (Kelmora.touchKeys) Kelmora.touchKeys.showState();
  },

  ready: function () {
    Kelmora.live = true;
    Kelmora.startTarget();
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

  // A zoom or a move to a screen of another pixel ratio needs a new surface; a zoom, a turn of
  // the device or a resized window, a new scale.
  watchRatio: function () {
    matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)').addEventListener('change', function () {
      Kelmora.fit();
      Kelmora.newSurface(); // also at the same surface ratio: its CSS size is another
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
document.getElementById('surface').addEventListener('contextrestored', Kelmora.newSurface);
Kelmora.watchRatio();
window.addEventListener('resize', Kelmora.fit);
Kelmora.fit();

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
