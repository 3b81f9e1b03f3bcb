// The gamepads, through the Gamepad API, in the standard layout's terms: each of the six actions
// of the table (Kelmora.actions, made from game/game_actions.h) reaches the game as its letter's
// key-down and key-up through the page's one input queue (Kelmora.post), as the keyboard's and
// the touch keys' do. Any number of pads act as one: an action is held while any pad holds it.
// It travels inside the page after the touch keys (windows/web/CMakeLists.txt).
//
// Choice: the pads are read once a frame, and only while one is connected and the page shows
// and has the keyboard: with no pad the page does no work for them at all. A held move repeats
// at the frame that reaches its time, so a 40 ms interval comes every two or three frames.

var Gamepads = {
  STANDARD_START: 9,
  connected: 0, // pads the page was told of and not yet told are gone
  frame: 0, // the requested animation frame while reading, else 0
  held: [], // by action: whether some pad held it at the last read
  acting: [], // by action: pressed here and not yet let go
  repeatDue: [], // by action: performance.now() of a held move's next repeat
  fresh: false, // held was not read while the page was active: take it as it is, acting on nothing

  active: function () {
    return document.visibilityState === 'visible' && document.hasFocus();
  },

  // Whether some pad holds the action now.
  holds: function (pads, action) {
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      for (const index of action.buttons) {
        const button = pad.buttons[index];
        if (button && (button.pressed || button.value > 0.5)) return true;
      }
      if (action.stick) {
        const value = pad.axes[action.stick[0]] || 0;
        if (value * action.stick[1] > Kelmora.actions.STICK) return true;
      }
    }
    return false;
  },

  down: function (action) {
    // Start presses Start while it shows, else it is the pause key.
    if (action.buttons.indexOf(Gamepads.STANDARD_START) >= 0 && Kelmora.button && !Kelmora.button.hidden) {
      Kelmora.post(Kelmora.INPUT.START_CLICK, 0);
      return;
    }
    Kelmora.post(Kelmora.INPUT.KEY_DOWN, action.code);
  },

  read: function (now) {
    Gamepads.frame = 0;
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const list = Kelmora.actions.list;
    list.forEach(function (action, i) {
      const held = Gamepads.holds(pads, action);
      const pressed = held && !Gamepads.held[i] && !Gamepads.fresh;
      Gamepads.held[i] = held;
      if (Gamepads.acting[i] && !held) {
        Gamepads.acting[i] = false;
        Kelmora.post(Kelmora.INPUT.KEY_UP, action.code);
      } else if (pressed) {
        Gamepads.acting[i] = true;
        Gamepads.repeatDue[i] = now + Kelmora.actions.REPEAT_DELAY_MS;
        Gamepads.down(action);
      } else if (Gamepads.acting[i] && action.held === 'repeats' && now >= Gamepads.repeatDue[i]) {
        Gamepads.repeatDue[i] = now + Kelmora.actions.REPEAT_INTERVAL_MS;
        Kelmora.post(Kelmora.INPUT.KEY_DOWN, action.code);
      }
    });
    Gamepads.fresh = false;
    Gamepads.next();
  },

  next: function () {
    if (Gamepads.frame === 0 && Gamepads.connected > 0 && Gamepads.active())
      Gamepads.frame = requestAnimationFrame(Gamepads.read);
  },

  connect: function () {
    ++Gamepads.connected;
    // The press that made the browser tell of the pad is its first input: read it at once.
    Gamepads.next();
  },

  disconnect: function () {
    Gamepads.connected = Math.max(0, Gamepads.connected - 1);
    // What the pad that left held is let go at the next read; with no pad left there is none.
    if (Gamepads.connected === 0) {
      Gamepads.releaseAll();
      Gamepads.held = [];
      Gamepads.fresh = false;
    }
  },

  // docs/decisions.md, 10: what the pads held when the page lost the keyboard, was hidden or lost
  // its last pad is let go; still held when the page comes back, it acts once pressed again.
  releaseAll: function () {
    if (Gamepads.frame !== 0) cancelAnimationFrame(Gamepads.frame);
    Gamepads.frame = 0;
    Kelmora.actions.list.forEach(function (action, i) {
      if (!Gamepads.acting[i]) return;
      Gamepads.acting[i] = false;
      Kelmora.post(Kelmora.INPUT.KEY_UP, action.code);
    });
    Gamepads.fresh = true;
  },
};

Kelmora.gamepads = Gamepads;
// Listened for once the first picture is on the screen: the first listener for a pad's coming or
// going makes the browser start its gamepad service, and waits for its answer (milliseconds on a
// busy machine). A pad makes itself known with a press, which a player makes later than that.
Kelmora.onceDrawn(function () {
  window.addEventListener('gamepadconnected', Gamepads.connect);
  window.addEventListener('gamepaddisconnected', Gamepads.disconnect);
});
window.addEventListener('blur', Gamepads.releaseAll);
window.addEventListener('focus', Gamepads.next);
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') Gamepads.releaseAll();
  else Gamepads.next();
});
