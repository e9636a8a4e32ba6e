// The page's side of the game's files, run before the game starts: the data folder (the save,
// the log, the SDK stand-in's files) lives in the browser's IndexedDB, so it outlives a reload.
// It is read in before main() runs; every atomic replace of a file in it (a write to a temporary
// file renamed over the old one, as the save does) is written back, and so is everything when
// the page is hidden. Module.velmoraData tells a test how far the writing has got.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/home/web_user/.local/share/velmora';
  var data = Module.velmoraData = { dir: dir, loaded: false, syncs: 0, pending: false, running: false, error: null };
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('velmora-data');
  FS.syncfs(true, function (error) {
    if (error) data.error = String(error);
    data.loaded = true;
    removeRunDependency('velmora-data');
  });
  function persist() {
    if (data.running) { data.pending = true; return; }
    data.running = true;
    data.pending = false;
    FS.syncfs(false, function (error) {
      data.running = false;
      if (error) data.error = String(error); else data.syncs++;
      if (data.pending) persist();
    });
  }
  data.persist = persist;
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(FS, arguments);
    if (String(to).indexOf(dir + '/') === 0) persist();
    return result;
  };
  document.addEventListener('visibilitychange', function () { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);
});
