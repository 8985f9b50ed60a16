// The page's half of the browser build, run inside the module before it starts: the saved
// game's folder in IndexedDB, copied back after every frame that wrote to it; waking the frame
// loop on input; the figures that the page and its tests read (Module.petekPage).
Module.preRun = Module.preRun || [];

Module.petekPage = (function () {
  var page = {
    dirty: false,       // a file was changed since the last copy into IndexedDB began
    syncing: false,     // a copy is running
    again: false,       // another copy is wanted once this one is over
    saved: 0,           // copies that ended well
    saveFailures: 0,
    loaded: false,      // the folder was read back from IndexedDB
    firstFrameMs: null, // performance.now() of the first frame shown
    marks: {},          // performance.now() of the steps of the start, for the bench
    frames: 0,          // frames drawn and shown
    over: false,        // the game asked for the end of play
  };

  page.flush = function () {
    page.dirty = false;
    if (page.syncing) {
      page.again = true;
      return;
    }
    page.syncing = true;
    FS.syncfs(false, function (err) {
      page.syncing = false;
      if (err) {
        page.saveFailures++;
        console.error('petek: the saved game could not be written to IndexedDB: ' + err);
      } else {
        page.saved++;
      }
      if (page.again) {
        page.again = false;
        page.flush();
      }
    });
  };

  // Whether every change so far has reached IndexedDB.
  page.settled = function () {
    return page.loaded && !page.dirty && !page.syncing && !page.again;
  };

  page.presented = function () {
    page.frames++;
    if (page.firstFrameMs === null) {
      page.firstFrameMs = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame(page.firstFrameMs);
    }
  };

  page.ended = function () {
    page.over = true;
    if (Module.onEnded) Module.onEnded();
  };

  page.wake = function () {
    if (Module._petek_wake) Module._petek_wake();
  };
  return page;
})();

Module.petekPage.marks.script = performance.now();
Module.onRuntimeInitialized = function () {
  Module.petekPage.marks.runtime = performance.now();
};

Module.preRun.push(function () {
  var page = Module.petekPage;
  page.marks.preRun = performance.now();
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('petek-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('petek: the saved game could not be read from IndexedDB: ' + err);
    // Reading the folder back wrote it into memory: nothing is waiting to be saved.
    page.dirty = false;
    page.loaded = true;
    page.marks.savedGameRead = performance.now();
    removeRunDependency('petek-data');
  });
  // Every call that changes a file goes through one of these.
  ['write', 'truncate', 'ftruncate', 'mknod', 'rename', 'unlink', 'rmdir', 'mkdir', 'symlink',
   'chmod', 'fchmod'].forEach(function (name) {
    var original = FS[name];
    FS[name] = function () {
      page.dirty = true;
      return original.apply(this, arguments);
    };
  });
  // A sleeping frame loop wakes on any input (SDL queues its own events from the same ones).
  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'mousedown', 'mousemove',
   'mouseup', 'touchstart', 'touchmove', 'touchend', 'touchcancel', 'keydown', 'keypress', 'keyup',
   'input',
   'wheel', 'resize', 'focus', 'blur'].forEach(function (type) {
    window.addEventListener(type, page.wake, {capture: true, passive: true});
  });
  // The phone's on-screen keyboard: a browser raises it only for a focused text element, and
  // only while it handles the touch that asked. A touch that lands on one of the game's input
  // fields focuses a hidden input; what the keyboard types there goes to SDL as the key
  // events of a hardware keyboard (characters as keypress, deleting as Backspace).
  var keys = document.createElement('input');
  keys.type = 'text';
  keys.setAttribute('autocomplete', 'off');
  keys.setAttribute('autocapitalize', 'off');
  keys.setAttribute('autocorrect', 'off');
  keys.setAttribute('spellcheck', 'false');
  keys.setAttribute('aria-hidden', 'true');
  keys.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
                       'font-size:16px;border:0;padding:0;pointer-events:none;';
  page.keyboard = keys;
  var send = function (type, init) {
    window.dispatchEvent(new KeyboardEvent(type, Object.assign({bubbles: true}, init)));
  };
  // One space stays in the hidden input, so that the keyboard's delete key has something to
  // delete (an empty field reports nothing).
  var rest = function () {
    keys.value = ' ';
    keys.setSelectionRange(1, 1);
  };
  keys.addEventListener('input', function (e) {
    if (e.inputType && e.inputType.indexOf('delete') === 0) {
      send('keydown', {key: 'Backspace', code: 'Backspace', keyCode: 8, which: 8});
      send('keyup', {key: 'Backspace', code: 'Backspace', keyCode: 8, which: 8});
    } else {
      var text = typeof e.data === 'string' ? e.data : keys.value.replace(/^ /, '');
      for (var ch of text) {
        var code = ch.codePointAt(0);
        send('keypress', {key: ch, charCode: code, which: code});
      }
    }
    rest();
  });
  // Keys typed into the hidden input reach the window as they are; only the keyboard's text
  // above stands for them, so they do not arrive twice.
  keys.addEventListener('keydown', function (e) { e.stopPropagation(); });
  keys.addEventListener('keypress', function (e) { e.stopPropagation(); });
  keys.addEventListener('keyup', function (e) { e.stopPropagation(); });
  var touchEnd = function (e) {
    var canvas = Module.canvas;
    var touch = e.changedTouches && e.changedTouches[0];
    if (!canvas || !touch || !Module._petek_text_field_at) return;
    var r = canvas.getBoundingClientRect();
    var onField = Module._petek_text_field_at((touch.clientX - r.left) / r.width,
                                              (touch.clientY - r.top) / r.height);
    if (onField) {
      if (!keys.parentNode) document.body.appendChild(keys);
      rest();
      keys.focus({preventScroll: true});
    } else if (document.activeElement === keys) {
      keys.blur();
    }
  };
  window.addEventListener('touchend', touchEnd, {capture: true, passive: true});

  document.addEventListener('visibilitychange', function () {
    page.wake();
    // A hidden tab may be closed at any moment: what is in memory goes to IndexedDB now.
    if (document.visibilityState === 'hidden' && page.dirty) page.flush();
  });
  window.addEventListener('pagehide', function () {
    if (page.dirty) page.flush();
  });
});
