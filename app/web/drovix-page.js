// The page around the game: loading bar, IndexedDB-backed data folder,
// browser back as the game's back key, the ready signal for tests.
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');

  function fail(message) {
    document.getElementById('bar').style.display = 'none';
    status.style.display = 'none';
    var box = document.getElementById('error');
    box.textContent = message;
    box.style.display = 'block';
    loading.style.display = 'flex';
    window.drovixError = message;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('Drovix needs WebAssembly, which this browser does not offer (or has switched off). ' +
         'Please open the game in a current browser.');
    return;
  }

  var syncing = false, again = false;
  var canvas = document.getElementById('canvas');
  var Module = window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (loaded/total)"
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      else if (text) status.textContent = text;
    },
    onAbort: function (what) { fail('Drovix stopped: ' + what); },
    preRun: [function () {
      // The saved progress: loaded from IndexedDB before the game starts.
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      Module.addRunDependency('drovix-data');
      FS.syncfs(true, function (err) {
        if (err) console.warn('STORE: cannot load the saved progress: ' + err);
        Module.removeRunDependency('drovix-data');
      });
    }],
    // Copies the data folder to IndexedDB; calls made while a copy runs are
    // folded into one more copy after it.
    drovixSync: function () {
      if (syncing) { again = true; return; }
      syncing = true;
      FS.syncfs(false, function (err) {
        syncing = false;
        if (err) console.warn('STORE: cannot save the progress: ' + err);
        if (again) { again = false; Module.drovixSync(); }
      });
    },
    drovixSynced: function () { return !syncing && !again; },
    // The game's own launch screen takes over from the page's bar once it is drawn.
    drovixOnFirstFrame: function () {
      fill.style.width = '100%';
      loading.style.display = 'none';
      window.drovixFirstFrameAt = performance.now();
    },
    drovixOnReady: function () {
      window.drovixReadyAt = performance.now();
      window.drovixReady = true;
    },
    drovixFail: fail,
    drovixClosed: function () {
      status.textContent = 'Drovix has closed. Reload the page to play again.';
      status.style.display = 'block';
      document.getElementById('bar').style.display = 'none';
      loading.style.display = 'flex';
      window.drovixClosed = true;
    },
  };

  // Keeps one history entry of our own, so the browser's back is the game's back key.
  history.pushState({ drovix: true }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ drovix: true }, '');
    if (Module._drovix_back) Module._drovix_back();
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && window.FS) Module.drovixSync();
  });
  window.addEventListener('pagehide', function () { if (window.FS) Module.drovixSync(); });

  // Test and tool hooks: where named scene nodes are, in CSS pixels of the page.
  function toPage(json) {
    var r = JSON.parse(json);
    if (!r) return null;
    var box = canvas.getBoundingClientRect();
    var sx = box.width / canvas.width, sy = box.height / canvas.height;
    return { x: box.left + r.x * sx, y: box.top + r.y * sy, w: r.w * sx, h: r.h * sy };
  }
  window.drovix = {
    uiRect: function (name) { return toPage(Module.ccall('drovix_ui_rect', 'string', ['string'], [name])); },
    worldPoint: function (name) { return toPage(Module.ccall('drovix_world_point', 'string', ['string'], [name])); },
    pinHandles: function () {
      return JSON.parse(Module.ccall('drovix_pin_handles', 'string', [], []))
        .map(function (h) { return { pin: h.pin, id: h.id, name: h.name, at: toPage(JSON.stringify(h.rect)) }; });
    },
    uiText: function (name) { return JSON.parse(Module.ccall('drovix_ui_text', 'string', ['string'], [name])); },
    // Buttons a finger at their centre would press, in what takes presses now.
    buttons: function () {
      return JSON.parse(Module.ccall('drovix_buttons', 'string', [], []))
        .map(function (b) { return { name: b.name, rect: toPage(JSON.stringify(b.rect)) }; });
    },
    // The last press the game received: where (page CSS pixels) and the path of the node hit.
    lastPress: function () {
      var p = JSON.parse(Module.ccall('drovix_last_press', 'string', [], []));
      if (!p) return null;
      var at = toPage(JSON.stringify({ x: p.x, y: p.y, w: 0, h: 0 }));
      return { serial: p.serial, x: at.x, y: at.y, path: p.path };
    },
    // Opens screen (-1: keep) and popup (0: none) as the game's navigation does.
    show: function (screen, popup) {
      return JSON.parse(Module.ccall('drovix_show', 'string', ['number', 'number'], [screen, popup]));
    },
    // The hint steps still to pull (pin ids, next first) and the pin the hint hand shows.
    hint: function () { return JSON.parse(Module.ccall('drovix_hint', 'string', [], [])); },
    stats: function () { return JSON.parse(Module.ccall('drovix_stats', 'string', [], [])); },
    synced: function () { return Module.drovixSynced(); },
    // The game's autoplayer: plays `levels` basic levels, `framesPerStep` game frames per animation frame.
    autoplay: function (levels, framesPerStep) {
      Module.ccall('drovix_autoplay', null, ['number', 'number'], [levels, framesPerStep || 1]);
    },
    autoplayState: function () { return JSON.parse(Module.ccall('drovix_autoplay_state', 'string', [], [])); },
    // The last frames run: [workMs, drawMs, textures made, textures left for later, warming].
    frames: function () { return JSON.parse(Module.ccall('drovix_frames', 'string', [], [])); },
  };

  // Offline play and updates (drovix-sw.js). A newer build waiting in its
  // worker takes over only once this page holds all of its own files (its
  // first frame is drawn) and the player is not inside a level; the page then
  // saves the progress and reloads into the new build, so one page never runs
  // two builds' files.
  var buildMeta = document.querySelector('meta[name="drovix-build"]');
  window.drovixBuild = buildMeta ? buildMeta.content : null;
  if ('serviceWorker' in navigator && window.isSecureContext) {
    var sw = navigator.serviceWorker;
    var updating = false;
    var handOver = function (reg) {
      if (!reg.waiting || !sw.controller || updating) return;
      if (!window.drovixFirstFrameAt || (window.drovix.show(-1, 0) || {}).screen === 2) {
        setTimeout(function () { handOver(reg); }, 1000);
        return;
      }
      updating = true;
      if (window.FS) Module.drovixSync();
      reg.waiting.postMessage('drovix-activate');
    };
    sw.addEventListener('controllerchange', function () {
      if (!updating) return;  // the first worker taking a fresh page: nothing to reload
      var reload = function () {
        if (Module.drovixSynced()) location.reload();
        else setTimeout(reload, 50);
      };
      reload();
    });
    sw.register('drovix-sw.js').then(function (reg) {
      var watch = function (worker) {
        worker.addEventListener('statechange', function () { if (worker.state === 'installed') handOver(reg); });
      };
      if (reg.installing) watch(reg.installing);
      reg.addEventListener('updatefound', function () { watch(reg.installing); });
      handOver(reg);
    }, function (err) {
      console.warn('OFFLINE: no service worker: ' + err);
    });
  }

  var template = document.getElementById('game-script');
  var src = /src="([^"]+)"/.exec(template.innerHTML);
  var script = document.createElement('script');
  script.src = src ? src[1] : 'drovix.js';
  script.async = true;
  script.onerror = function () { fail('The game files could not be loaded.'); };
  document.body.appendChild(script);
})();
