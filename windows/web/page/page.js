// The page side of the web window (windows/web/web_game_window.cpp): it paints what the C++
// window tells it to and queues the player's input for it, and decides nothing of the game.
// Every call the game makes into the page is one method of `Kelmora` below, reached through a
// one-line forward in windows/web/page_calls.cpp.
// It runs inside the page (windows/web/page_html.py), the touch keys' and the gamepads' scripts
// after it, before the game's script (kelmora.js: emcc's loader with the .wasm inside), so that it
// is there to say so when that script cannot be loaded.

var Kelmora = {
  // The kinds of input, as PageInput in windows/web/page_calls.h.
  INPUT: {NONE: 0, KEY_DOWN: 1, KEY_UP: 2, START_CLICK: 3, RELEASE_KEYS: 4, NEW_SURFACE: 5, PAGE_HIDDEN: 6},

  client: document.getElementById('client'),
  labels: [],
  button: null,
  score: null,
  input: [], // {kind, key, at}, oldest first
  lastTakenKey: 0,
  lastTakenTime: 0,
  get surface() { return Kelmora.parts[0] ? Kelmora.parts[0].context : null; }, // the whole surface's context
  wasm: null, // the .wasm as base64: the game's script sets it before emcc's loader runs
  live: false, // the game runs and may be called
  held: false, // the game sleeps: input is only queued
  newSurfaceInSleep: null, // ends the game's sleep early, for a new surface
  // The wake: see wakeAt.
  due: -1, // performance.now() of the wake, or -1 for none
  timeout: 0,
  polls: 0, // the latest wait: a message or timeout of an earlier one does nothing
  wakeChannel: new MessageChannel(),
  POLL_MS: 5, // a timeout can come this late, and later after a touch
  EVENT_WAIT_MS: 1.5, // a key-down waits in its event for a tick due this soon (see post)
  // The window's scale on the page (docs/decisions.md, 11): in the window layout the client
  // area is shown at clientWidth x clientHeight times `scale` CSS pixels, and drawn at
  // devicePixelRatio x scale device pixels per CSS pixel of the layout, one canvas pixel to a
  // device pixel. In the phone layout each part of the surface has a canvas and a scale of its own.
  clientWidth: 792, clientHeight: 566, // the layout's, until the game gives them
  scale: 1,
  layout: 'window', // or 'phone'
  // The parts of the surface, as SurfacePart in windows/web/page_calls.h: the whole client area,
  // the well with its walls, the preview box, the score row. Each: its rectangle in layout CSS
  // pixels, its canvas and context, the ratio the page shows it at (0: not shown) and its
  // place on the client element, in CSS pixels.
  parts: [],
  wellRect: null, // the well's own box in layout CSS pixels
  well: null, // the element that names it
  drawnKey: '', // the parts' ratios of the surfaces the game last made
  surfacePending: false, // a new surface is asked for and not yet made
  placed: [], // [element, left, top, width, height] in layout pixels, to place again at a new scale
  view: null, // the viewport's width and height in CSS pixels, as fit last measured them
  touchKeys: null, // touch_keys.js, after this script inside the page: the keys beside the window
  // The touch keys' size and spacing in CSS pixels, here so that the page leaves their band free
  // from its first fit, before their script has run (touch_keys.js).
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
    Kelmora.fit(true);
  },

  surfacePart: function (part, left, top, width, height) {
    // place: where the part's own rectangle starts on the client element, in CSS pixels; its
    // canvas starts at origin, a device pixel of the whole surface at its ratio.
    Kelmora.parts[part] = {rect: [left / 15, top / 15, width / 15, height / 15], canvas: null, context: null,
                           lastColour: -1, ratio: 0, place: [0, 0], origin: [0, 0]};
    if (part === 0) Kelmora.parts[0].canvas = document.getElementById('surface');
  },

  // The element that names the well for assistive technology, over its box in both layouts.
  wellBox: function (left, top, width, height) {
    Kelmora.wellRect = [left / 15, top / 15, width / 15, height / 15];
    const well = document.createElement('div');
    well.id = 'well';
    well.setAttribute('role', 'img');
    well.setAttribute('aria-label', 'Well');
    Kelmora.client.appendChild(well);
    Kelmora.well = well;
    Kelmora.fit(true); // the parts are known: the layout gives each its ratio
  },

  createSurface: function (part, left, top, width, height, colour) {
    const p = Kelmora.parts[part];
    p.origin = [left, top];
    Kelmora.drawnKey = Kelmora.layoutKey();
    Kelmora.surfacePending = false;
    p.context = null;
    p.lastColour = -1;
    if (width === 0) {
      // A part the page does not show: the whole surface keeps its element, with no backing store.
      if (part !== 0 && p.canvas) p.canvas.remove();
      if (part !== 0) p.canvas = null;
      else {
        p.canvas.width = p.canvas.height = 0;
        p.canvas.style.width = p.canvas.style.height = '0px';
      }
      return;
    }
    let canvas = p.canvas;
    if (!canvas) {
      canvas = document.createElement('canvas');
      canvas.className = 'part';
      canvas.id = ['surface', 'wellPart', 'previewPart', 'scorePart'][part];
      canvas.addEventListener('contextrestored', Kelmora.newSurface);
      Kelmora.client.insertBefore(canvas, Kelmora.client.firstChild);
      p.canvas = canvas;
    }
    canvas.width = width; // a new backing store, blank
    canvas.height = height;
    // Exactly its backing store's device pixels: the browser never scales the picture.
    canvas.style.width = width / window.devicePixelRatio + 'px';
    canvas.style.height = height / window.devicePixelRatio + 'px';
    Kelmora.placeCanvas(part);
    p.context = canvas.getContext('2d', {alpha: false});
    // An opaque canvas's new backing store is black already: a fill of black would only cost the
    // first frame its every pixel (the phone's well alone has 1.5 million).
    if (colour !== 0) Kelmora.fill(part, 0, 0, width, height, colour);
  },

  placeCanvas: function (part) {
    const p = Kelmora.parts[part];
    if (!p || !p.canvas) return;
    const dpr = window.devicePixelRatio || 1;
    const [x, y] = Kelmora.partStart(p);
    p.canvas.style.left = p.place[0] + (p.origin[0] - x) / dpr + 'px';
    p.canvas.style.top = p.place[1] + (p.origin[1] - y) / dpr + 'px';
  },

  // The device pixel of the whole surface at the part's ratio where its rectangle starts.
  partStart: function (p) {
    return [Math.round(p.rect[0] * p.ratio), Math.round(p.rect[1] * p.ratio)];
  },

  // The last step of a fill of the game (WebGameWindow::Fill, then kelmora_surface_fill): the
  // canvas shows it in the browser's next frame.
  fill: function (part, left, top, width, height, colour) {
    const p = Kelmora.parts[part], surface = p.context;
    if (colour !== p.lastColour) {
      surface.fillStyle = Kelmora.css(colour);
      p.lastColour = colour;
    }
    surface.fillRect(left, top, width, height); // whole device pixels: no edge is blended
  },

  // A picture of width x height device pixels, four bytes each (red, green, blue, alpha), at
  // (left, top) of a part's canvas.
  picture: function (part, left, top, bytes, width, height) {
    Kelmora.parts[part].context.putImageData(new ImageData(bytes, width, height), left, top);
  },

  // The client area's back colour, which the phone layout shows around its parts.
  surfaceBack: function (colour) {
    Kelmora.client.style.backgroundColor = Kelmora.css(colour);
  },

  partRatio: function (part) {
    return Kelmora.parts[part] ? Kelmora.parts[part].ratio : 0;
  },

  layoutKey: function () {
    return Kelmora.parts.map(function (p) { return p.ratio; }).join(' ');
  },

  // Places an element of the client area by the layout's CSS pixels, at the window's scale.
  place: function (element, left, top, width, height) {
    Kelmora.placed.push([element, left, top, width, height]);
    Kelmora.client.appendChild(element);
    Kelmora.scaleElement(element, left, top, width, height);
  },

  scaleElement: function (element, left, top, width, height) {
    if (Kelmora.layout === 'phone') return; // placed by fitPhone
    const s = Kelmora.scale, style = element.style;
    style.left = left * s + 'px';
    style.top = top * s + 'px';
    style.width = width * s + 'px';
    style.height = height * s + 'px';
    if (element.dataset.fontPixels) style.fontSize = element.dataset.fontPixels * s + 'px';
    if (element !== Kelmora.button) return;
    // The browser's own size for a button's text, at full scale.
    style.fontSize = s === 1 ? '' : 13.3333 * s + 'px';
    if (Kelmora.drawn) Kelmora.startTarget();
  },

  // Start is tapped as it is clicked: its target is at least 48 CSS pixels each way, around its
  // drawn face, and kept inside the client area, where a target beyond it would be cut off.
  // Placed once the first picture is on the screen: reading the button's border lays the page
  // out, which the first frame then does once, after the game has placed everything.
  startTarget: function () {
    const button = Kelmora.button, style = button.style;
    const left = parseFloat(style.left), top = parseFloat(style.top);
    const width = parseFloat(style.width), height = parseFloat(style.height);
    const clientWidth = parseFloat(Kelmora.client.style.width), clientHeight = parseFloat(Kelmora.client.style.height);
    const targetWidth = Math.max(width, 48), targetHeight = Math.max(height, 48);
    const x = Math.min(Math.max(left + (width - targetWidth) / 2, 0), clientWidth - targetWidth);
    const y = Math.min(Math.max(top + (height - targetHeight) / 2, 0), clientHeight - targetHeight);
    // Placed from inside the button's border.
    style.setProperty('--target-left', x - left - button.clientLeft + 'px');
    style.setProperty('--target-top', y - top - button.clientTop + 'px');
    style.setProperty('--target-width', targetWidth + 'px');
    style.setProperty('--target-height', targetHeight + 'px');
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
  // below; where that scale is under PHONE.BELOW, the phone layout instead. A new scale or a new
  // pixel ratio asks the game for a new surface.
  // `again`: the viewport as last measured, when only what stands on the page changed (the game's
  // parts arrived): reading it again would lay the page out before its first frame.
  fit: function (again) {
    if (again !== true || !Kelmora.view) {
      Kelmora.view = [document.documentElement.clientWidth, document.documentElement.clientHeight];
    }
    const [viewWidth, viewHeight] = Kelmora.view;
    const keys = Kelmora.touchKeys && Kelmora.touchKeys.shown ? Kelmora.touchKeys : null;
    const upright = viewHeight >= viewWidth;
    const band = Kelmora.keyBand();
    const spaceWidth = upright ? viewWidth : viewWidth - 2 * band;
    const spaceHeight = upright ? viewHeight - band : viewHeight;
    const s = Kelmora.fitScale(Kelmora.clientWidth, Kelmora.clientHeight, spaceWidth, spaceHeight);
    document.documentElement.classList.toggle('touch', keys !== null);
    if (s < Kelmora.PHONE.BELOW && Kelmora.fitPhone(viewWidth, viewHeight, band, upright)) {
      // laid out for the screen
    } else {
      const rescaled = s !== Kelmora.scale || Kelmora.layout !== 'window';
      Kelmora.layout = 'window';
      document.documentElement.dataset.layout = 'window';
      Kelmora.scale = s;
      const ratio = window.devicePixelRatio || 1;
      Kelmora.parts.forEach(function (p, i) { p.ratio = i === 0 ? ratio * s : 0; p.place = [0, 0]; });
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
      Kelmora.placeWell();
    }
    if (keys) keys.arrange(upright, viewWidth, viewHeight);
    if (Kelmora.parts.length && Kelmora.drawnKey !== Kelmora.layoutKey()) Kelmora.newSurface();
  },

  // The phone layout (docs/decisions.md, 15): where the whole window would be small, its parts
  // laid out for the screen, each at its own scale. Sizes in CSS pixels.
  PHONE: {
    BELOW: 0.75, // the window layout's scale under which the phone layout is used
    MARGIN: 8,
    FONT: 14, // the labels' font
    SIDE: 92, // the narrowest column beside the well that holds the labels and the preview
    START: 48, // the height of Start's face
  },

  // Device pixels: a CSS length on whole device pixels, down.
  snapDevice: function (cssPixels) {
    const ratio = window.devicePixelRatio || 1;
    return Math.floor(cssPixels * ratio + 1e-6) / ratio;
  },

  // False, changing nothing, where the parts do not fit the room: the window layout then.
  fitPhone: function (viewWidth, viewHeight, band, upright) {
    const P = Kelmora.PHONE, m = P.MARGIN, ratio = window.devicePixelRatio || 1, snap = Kelmora.snapDevice;
    // The client element is the whole room beside the keys, in the client area's back colour.
    const roomLeft = upright ? 0 : snap(band), roomWidth = snap(upright ? viewWidth : viewWidth - 2 * band);
    const roomHeight = snap(upright ? viewHeight - band : viewHeight);
    const takeRoom = function () {
      Kelmora.layout = 'phone';
      document.documentElement.dataset.layout = 'phone';
      Kelmora.scale = 0;
      const style = Kelmora.client.style;
      style.left = roomLeft + 'px';
      style.top = '0px';
      style.width = roomWidth + 'px';
      style.height = roomHeight + 'px';
      return true;
    };
    if (Kelmora.parts.length < 4) return takeRoom(); // the game has not started: the room alone
    const W = roomWidth, H = roomHeight;
    const [, , wellW0, wellH0] = Kelmora.parts[1].rect, [, , prevW0, prevH0] = Kelmora.parts[2].rect;
    const [, , rowW0, rowH0] = Kelmora.parts[3].rect;
    const place = {}; // part: [left, top, scale]
    let column, scoring; // [left, top, width, bottom]: the labels' columns
    // The score row on top, across.
    const sRow = Kelmora.fitScale(rowW0, rowH0, W - 2 * m, H / 8);
    place[3] = [(W - rowW0 * sRow) / 2, m, sRow];
    const top = m + rowH0 * sRow + m, room = H - top - m;
    if (upright) {
      // Below it the labels' column and the well beside it.
      const sWell = Kelmora.fitScale(wellW0, wellH0, W - 3 * m - P.SIDE, room);
      const wellW = wellW0 * sWell, wellH = wellH0 * sWell;
      const side = Math.min(W - 3 * m - wellW, 4 * P.SIDE);
      const left = (W - side - m - wellW) / 2, wellTop = top + (room - wellH) / 2;
      place[1] = [left + side + m, wellTop, sWell];
      column = scoring = [left, wellTop, side, wellTop + wellH];
    } else {
      // Below it the well as tall as the room allows, the labels and the preview at its left,
      // the scoring lines at its right.
      const sWell = Kelmora.fitScale(wellW0, wellH0, W - 4 * m - 2 * P.SIDE, room);
      const wellW = wellW0 * sWell, wellH = wellH0 * sWell;
      const side = Math.min((W - 4 * m - wellW) / 2, 3 * P.SIDE);
      const left = (W - 2 * side - 2 * m - wellW) / 2, wellTop = top + (room - wellH) / 2;
      place[1] = [left + side + m, wellTop, sWell];
      column = [left, wellTop, side, wellTop + wellH];
      scoring = [left + side + m + wellW + m, wellTop, side, wellTop + wellH];
    }
    const font = P.FONT, line = Math.ceil(font * 1.3);
    const labels = Kelmora.labels;
    let [x, y, w] = column;
    const laid = []; // the labels' places, once all fit
    const stack = function (index, height) {
      laid.push([labels[index], x, y, w, height, font]);
      y += height;
    };
    stack(0, line); stack(1, line); y += m;
    stack(2, line); stack(3, line); y += m;
    stack(4, line);
    const sPrev = Kelmora.fitScale(prevW0, prevH0, w, 1.5 * prevH0);
    y = Math.ceil(y * ratio - 1e-6) / ratio; // on a device pixel, below the label
    place[2] = [x, y, sPrev];
    y += prevH0 * sPrev + m;
    if (y - m > column[3] + 1e-3) return false;
    if (scoring !== column) [x, y, w] = scoring;
    // The scoring lines share what is left, from one line to three each.
    const each = Math.max(line, Math.min(3 * line, Math.floor((scoring[3] - y) / 4)));
    for (let i = 5; i < 9; ++i) stack(i, each);
    if (y > scoring[3] + 1e-3 || W < P.SIDE + 3 * m) return false;
    // Start stands over the well, inside its walls.
    const face = Kelmora.button && Kelmora.placed.find(function (e) { return e[0] === Kelmora.button; });
    if (face && wellW0 * place[1][2] < face[3] * P.START / face[4] + 2 * m) return false;
    takeRoom();
    for (const [element, left, top, width, height, fontPixels] of laid) {
      Kelmora.placeAt(element, left, top, width, height, fontPixels);
    }

    for (let part = 0; part < 4; ++part) {
      const p = Kelmora.parts[part];
      if (part === 0) { p.ratio = 0; continue; }
      const [left, top, s] = place[part];
      p.ratio = ratio * s;
      // The canvas starts at the device pixel where its part starts on the whole surface at its
      // ratio, so that its left and top edges are where the part's are.
      p.place = [snap(left), snap(top)];
      Kelmora.placeCanvas(part);
    }
    // The score row's element over its canvas; Start over the well, its face at least 48 CSS
    // pixels high and its text in proportion.
    const row = Kelmora.parts[3];
    if (Kelmora.score) Kelmora.placeAt(Kelmora.score, row.place[0], row.place[1], rowW0 * place[3][2], rowH0 * place[3][2]);
    if (Kelmora.button) {
      const face = Kelmora.placed.find(function (e) { return e[0] === Kelmora.button; });
      const sStart = P.START / face[4], bw = face[3] * sStart, bh = face[4] * sStart;
      const well = Kelmora.parts[1];
      const wx = well.place[0] + wellW0 * place[1][2] / 2, wy = well.place[1] + wellH0 * place[1][2] / 2;
      Kelmora.placeAt(Kelmora.button, snap(wx - bw / 2), snap(wy - bh / 2), bw, bh, 13.3333 * sStart);
      if (Kelmora.drawn) Kelmora.startTarget();
    }
    Kelmora.placeWell();
    return true;
  },

  placeAt: function (element, left, top, width, height, fontPixels) {
    const style = element.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    if (fontPixels) style.fontSize = fontPixels + 'px';
  },

  // The well's element over the well's own box: its device pixels on the part that shows it.
  placeWell: function () {
    if (!Kelmora.well || !Kelmora.parts.length) return;
    const phone = Kelmora.layout === 'phone', p = Kelmora.parts[phone ? 1 : 0];
    const dpr = window.devicePixelRatio || 1, r = p.ratio || dpr * Kelmora.scale;
    const device = function (cssPixels) { return Math.round(cssPixels * r); };
    const [left, top, width, height] = Kelmora.wellRect;
    const [x0, y0] = Kelmora.partStart({rect: p.rect, ratio: r});
    Kelmora.placeAt(Kelmora.well, p.place[0] + (device(left) - x0) / dpr, p.place[1] + (device(top) - y0) / dpr,
                    (device(left + width) - device(left)) / dpr, (device(top + height) - device(top)) / dpr);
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
    const label = Kelmora.labels[index];
    // Choice: the scoring lines' first captions are the keyboard's help, which the touch keys'
    // marks replace: where they show, it does not.
    if (label.dataset.help === undefined && label.id.startsWith('lblScoring')) label.dataset.help = text;
    label.classList.toggle('help', text !== '' && text === label.dataset.help);
    label.textContent = text;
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
    if (Kelmora.layout === 'phone') Kelmora.fit(true);
  },

  scoreText: function (text) {
    Kelmora.score.setAttribute('aria-label', text === '' ? 'Score' : 'Score: ' + text);
  },

  // The player's input, queued for the game. Next: kelmora_deliver (windows/web/page_calls.cpp),
  // unless the game sleeps in a lock's second: then the input waits in the queue.
  // `at`: when the browser took the player's input (its event's timeStamp), else now.
  post: function (kind, key, at) {
    // In the lock's second the game wakes for a new surface alone; the rest waits for the lock.
    if (kind === Kelmora.INPUT.NEW_SURFACE && Kelmora.newSurfaceInSleep) {
      Kelmora.newSurfaceInSleep();
      return;
    }
    Kelmora.input.push({kind: kind, key: key, at: at === undefined ? performance.now() : at});
    if (!Kelmora.live || Kelmora.held) return;
    Module._kelmora_deliver();
    // A key-down comes from an event of the player's (never from inside the game). Choice: a
    // tick it makes due within a millisecond or so (the held drop's first row) is waited for in
    // the event's own task: after a key or a touch Chromium runs the page's other tasks only
    // once it has drawn its next frame, up to 16 ms later.
    if (kind === Kelmora.INPUT.KEY_DOWN && Kelmora.due >= 0 && Kelmora.due - performance.now() <= Kelmora.EVENT_WAIT_MS) {
      while (performance.now() < Kelmora.due) {
        // the tick is at most EVENT_WAIT_MS away
      }
      Kelmora.due = -1;
      ++Kelmora.polls;
      Module._kelmora_wake();
    }
  },

  inputCount: function () {
    return Kelmora.input.length;
  },

  takeInput: function () {
    const input = Kelmora.input.shift();
    if (input === undefined) return Kelmora.INPUT.NONE;
    Kelmora.lastTakenKey = input.key;
    Kelmora.lastTakenTime = input.at;
    return input.kind;
  },

  takenKey: function () {
    return Kelmora.lastTakenKey;
  },

  takenTime: function () {
    return Kelmora.lastTakenTime;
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

  // The scheduler's one wake (PageClock::WakeAt): kelmora_wake() once, at performance.now()
  // `dueMs` or just after it; a negative `dueMs` wakes nothing. Choice: the last milliseconds
  // before the due time are waited on messages the page posts to itself, polling the clock,
  // which the browser does not clamp (a timeout set in a timeout's callback waits at least 4 ms
  // from the fifth on) or hold back after a touch as it does timeouts; the rest on one timeout.
  // Nothing runs while nothing is due, and a hidden page, which the browser slows anyway, waits
  // on timeouts alone.
  wakeAt: function (dueMs) {
    Kelmora.due = dueMs < 0 ? -1 : dueMs;
    clearTimeout(Kelmora.timeout);
    Kelmora.timeout = 0;
    Kelmora.waitForDue();
  },

  // Never wakes the game itself: it may be asking for this wake from inside one.
  waitForDue: function () {
    const poll = ++Kelmora.polls; // a message or timeout of an earlier wait does nothing
    if (Kelmora.due < 0) return;
    const left = Kelmora.due - performance.now();
    const hidden = document.visibilityState === 'hidden';
    if (left > Kelmora.POLL_MS || (hidden && left > 0)) {
      Kelmora.timeout = setTimeout(function () {
        Kelmora.timeout = 0;
        Kelmora.poll(poll);
      }, hidden ? left : left - Kelmora.POLL_MS);
      return;
    }
    Kelmora.wakeChannel.port2.postMessage(poll);
  },

  poll: function (poll) {
    if (poll !== Kelmora.polls || Kelmora.due < 0) return;
    if (performance.now() < Kelmora.due) {
      Kelmora.waitForDue();
      return;
    }
    Kelmora.due = -1;
    ++Kelmora.polls;
    Module._kelmora_wake();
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
    document.documentElement.dataset.state = 'ready';
    Kelmora.onceDrawn(Kelmora.startTarget);
    requestAnimationFrame(function () {
      setTimeout(function () {
        Kelmora.drawn = true;
        for (const work of Kelmora.afterFirstFrame.splice(0)) work();
      });
    });
  },

  // What the first picture does not need waits until it is on the screen: in the frame's own
  // callback it would hold that frame back, and a timeout set there runs once it is drawn.
  drawn: false, // the first picture is on the screen
  afterFirstFrame: [],
  onceDrawn: function (work) {
    if (Kelmora.drawn) work();
    else Kelmora.afterFirstFrame.push(work);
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
  Kelmora.post(Kelmora.INPUT.KEY_DOWN, code, e.timeStamp);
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
Kelmora.wakeChannel.port1.onmessage = function (e) { Kelmora.poll(e.data); };
// A canvas whose backing store the browser dropped comes back blank.
document.getElementById('surface').addEventListener('contextrestored', Kelmora.newSurface);
Kelmora.watchRatio();
window.addEventListener('resize', Kelmora.fit);
// The first fit on the viewport as the page read it in its head (index.html.in says why).
Kelmora.view = window.kelmoraView || null;
Kelmora.fit(true);

// The game's script, kelmora.js, did not arrive: a missing file, a blocked request, no server.
window.addEventListener('error', function (e) {
  if (e.target instanceof HTMLScriptElement) Kelmora.fail();
}, true);

// What emcc's loader asks of the page. The .wasm comes inside the game's script as base64
// (Kelmora.wasm) and is compiled and started in that script's own task (docs/web.md, "Its files").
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
