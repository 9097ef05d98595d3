// Runs inside the module before main: the data directory /data lives in the page's IndexedDB,
// and main waits until what is stored there has been loaded into it.
Module['vintrelData'] = {busy: false, again: false, writes: 0, readable: true};
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vintrel-data');
  FS.syncfs(true, function(err) {
    if (err) {
      // Writing back over data that could not be read would lose it: this visit saves nothing.
      Module['vintrelData'].readable = false;
      console.error('vintrel: the saved game could not be read from the browser storage (' + err +
                    '); progress in this visit will not be kept');
    }
    removeRunDependency('vintrel-data');
  });
});
// The game's state for the page's tests; null until main has run.
Module['vintrelStatus'] = function() {
  return Module['calledRun'] ? JSON.parse(UTF8ToString(_vintrel_status())) : null;
};
