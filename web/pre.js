// Runs inside the game's module before main(): the page's file system is made ready here.
//  /assets, /fonts  the menu's bundle, which the page has fetched (Module.getaway.menuBundle),
//                   and the player's text table where the bundle has none (Module.getaway.textTable);
//  /data            the player's data, kept in IndexedDB (IDBFS) and read back before main(),
//                   so that the store opens with what was saved. A browser without IndexedDB
//                   (some private modes) plays with what memory holds.
var getawayPage = Module["getaway"] = Module["getaway"] || {};

/** Puts every file of a bundle (see web/tools/stage.py) into the file system. */
getawayPage.installBundle = function (buffer) {
  var view = new DataView(buffer);
  var headLength = view.getUint32(0, true);
  var index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headLength)));
  var base = 4 + headLength;
  index.files.forEach(function (f) {
    FS.mkdirTree(f.path.substring(0, f.path.lastIndexOf("/")));
    FS.writeFile(f.path, new Uint8Array(buffer, base + f.offset, f.size));
  });
};

/** Puts one face file into the fonts folder. */
getawayPage.installFace = function (name, buffer) {
  FS.mkdirTree("/fonts");
  FS.writeFile("/fonts/" + name, new Uint8Array(buffer));
};

Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  addRunDependency("getaway-menu-bundle");
  Promise.resolve(getawayPage.menuBundle).then(function (buffer) {
    getawayPage.installBundle(buffer);
    removeRunDependency("getaway-menu-bundle");
  });
  addRunDependency("getaway-text-table");
  Promise.resolve(getawayPage.textTable).then(function (table) {
    if (table) {
      FS.mkdirTree("/assets/locale");
      FS.writeFile("/assets/locale/" + table.language + ".json", new Uint8Array(table.buffer));
    }
    removeRunDependency("getaway-text-table");
  });

  FS.mkdir("/data");
  getawayPage.storagePersistent = false;
  var inMemory = function (why) {
    console.warn("getaway: progress is kept in memory only and is lost with the page (" + why + ")");
  };
  if (typeof indexedDB === "undefined" || !indexedDB) {
    inMemory("this browser offers no IndexedDB");
    return;
  }
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("getaway-data");
  FS.syncfs(true, function (err) {
    if (err) {
      inMemory("IndexedDB cannot be opened: " + err);
    } else {
      getawayPage.storagePersistent = true;
    }
    removeRunDependency("getaway-data");
  });
});
