// The page side of the browser build: canvas size, touches, visibility, audio and the saved
// data. Functions here are called from web/main.cpp.
mergeInto(LibraryManager.library, {
  // Writes /data back to IndexedDB, in one transaction, so the stored copy is either the old
  // files or all of the new ones. A write asked for while one is running follows it.
  vintrel_persist_data: function() {
    var data = Module['vintrelData'];
    if (!data.readable) return;
    if (data.busy) {
      data.again = true;
      return;
    }
    data.busy = true;
    FS.syncfs(false, function(err) {
      data.busy = false;
      if (err) console.error('vintrel: could not write the saved game to the browser storage: ' + err);
      else data.writes++;
      if (data.again) {
        data.again = false;
        _vintrel_persist_data();
      }
    });
  },

  vintrel_show_error: function(message) {
    var text = UTF8ToString(message);
    var box = document.getElementById('error');
    if (box) {
      box.textContent = text;
      box.hidden = false;
    }
  },

  vintrel_page_install__deps: ['$Browser', '$AL', 'vintrel_persist_data'],
  vintrel_page_install: function() {
    var canvas = Module['canvas'];

    // The canvas fills the page (the style sheet says so); its pixels follow the page's size
    // and the screen's density, at most two pixels a point so that phones do not draw four
    // times what a player can see.
    function resize() {
      var rect = canvas.getBoundingClientRect();
      var ratio = Math.min(window.devicePixelRatio || 1, 2);
      var w = Math.max(1, Math.round(rect.width * ratio));
      var h = Math.max(1, Math.round(rect.height * ratio));
      if (canvas.width !== w || canvas.height !== h) Browser.setCanvasSize(w, h);
    }
    window.addEventListener('resize', resize);
    window.addEventListener('orientationchange', resize);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', resize);
    resize();

    // Browsers keep audio suspended until the player touches the page.
    function resumeAudio() {
      for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state === 'suspended')
          context.audioCtx.resume();
      }
    }

    // For the page's tests: whether the browser lets the game's sound play.
    Module['vintrelAudioState'] = function() {
      for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx) return context.audioCtx.state;
      }
      return 'none';
    };

    // On the window and in the capture phase, these run before the canvas's own GLFW handlers,
    // which would press at the last mouse position and never move; stopping the event there
    // also keeps the page from scrolling, zooming or making mouse events of the touch.
    function touch(phase) {
      return function(e) {
        e.preventDefault();
        e.stopPropagation();
        if (phase === 0) resumeAudio();
        var rect = canvas.getBoundingClientRect();
        var sx = canvas.width / rect.width, sy = canvas.height / rect.height;
        for (var i = 0; i < e.changedTouches.length; ++i) {
          var t = e.changedTouches[i];
          _vintrel_touch(phase, t.identifier, (t.clientX - rect.left) * sx,
                         (t.clientY - rect.top) * sy);
        }
      };
    }
    var options = {capture: true, passive: false};
    window.addEventListener('touchstart', touch(0), options);
    window.addEventListener('touchmove', touch(1), options);
    window.addEventListener('touchend', touch(2), options);
    window.addEventListener('touchcancel', touch(3), options);
    window.addEventListener('mousedown', resumeAudio, true);
    window.addEventListener('keydown', resumeAudio, true);

    // A hidden page is the app in the background: the game pauses, and the data is written
    // back, since the browser may end a hidden page without asking.
    function visibility() {
      _vintrel_page_hidden(document.hidden ? 1 : 0);
      if (document.hidden) _vintrel_persist_data();
    }
    document.addEventListener('visibilitychange', visibility);
    window.addEventListener('pagehide', function() { _vintrel_persist_data(); });
    if (document.hidden) visibility();
  },
});
