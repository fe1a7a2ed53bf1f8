// The game's page: loads the build with a progress bar (the wasm compiled while it streams in,
// the menu's bundle beside it), then hands the canvas to the game and answers what the game asks
// of its device through `Module.getaway` (links, share, clipboard, safe area, text entry, files
// that arrive later). See engine/platform/web/.
"use strict";

(function () {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const bar = document.getElementById("bar");
  const problem = document.getElementById("problem");
  const entry = document.getElementById("text-entry");
  const safeArea = document.getElementById("safe-area");

  const page = {
    // The test page reads the run's trace (?trace) and where things are on screen.
    wantsTrace: query.has("trace"),
    traceRecords: [],
    errors: [],
    scenes: [],
    assetsPending: false,
    facesArrived: [],
    started: performance.now(),
  };
  window.getawayPage = page;

  function fail(text) {
    problem.textContent = text;
    problem.style.display = "block";
    console.error("getaway: " + text);
  }

  // --- loading -----------------------------------------------------------------------------

  const progress = { total: 0, done: 0, shown: -1 };
  function showProgress(percent) {
    fill.style.width = percent + "%";
    const whole = Math.floor(percent / 10) * 10;  // a reader hears the bar move in tens
    if (whole !== progress.shown) bar.setAttribute("aria-valuenow", String((progress.shown = whole)));
  }
  function counted(response, name) {
    if (!response.ok) throw new Error(name + ": HTTP " + response.status);
    if (!response.body || !window.ReadableStream) return response;
    const reader = response.body.getReader();
    const stream = new ReadableStream({
      pull(controller) {
        return reader.read().then(({ done, value }) => {
          if (done) return controller.close();
          progress.done += value.byteLength;
          if (progress.total) showProgress(Math.min(100, (100 * progress.done) / progress.total));
          controller.enqueue(value);
        });
      },
    });
    return new Response(stream, { headers: response.headers, status: response.status });
  }

  function fetchBuffer(url) {
    return fetch(url).then((r) => counted(r, url)).then((r) => r.arrayBuffer());
  }

  function compileWasm(url) {
    return fetch(url).then((r) => {
      const body = counted(r, url);
      if (WebAssembly.compileStreaming) {
        const typed = new Response(body.body, { headers: { "Content-Type": "application/wasm" } });
        return WebAssembly.compileStreaming(typed);
      }
      return body.arrayBuffer().then((b) => WebAssembly.compile(b));
    });
  }

  // The text tables staged beside the page (the menu's bundle holds the English and German
  // ones). The game chooses its language from the browser's list itself; the page only brings
  // the table that choice will want, as StringTable::match finds it: the exact locale, else the
  // first table of its language (Chinese in Traditional script takes no Simplified table).
  const stagedLanguages = @LANGUAGES@;
  const menuLanguages = ["en", "de"];
  function tableFor(locale) {
    const want = String(locale).toLowerCase().replace(/_/g, "-").split(/[.@]/)[0].split("-");
    const all = menuLanguages.concat(stagedLanguages);
    const exact = all.find((t) => t.toLowerCase() === want.join("-"));
    if (exact) return exact;
    const traditional = want[0] === "zh" && want.slice(1).some((p) => ["hant", "tw", "hk", "mo"].includes(p));
    return all.find((t) => {
      const have = t.toLowerCase().split("-");
      return have[0] === want[0] && (!traditional || have.includes("hant"));
    });
  }
  function wantedTable() {
    for (const l of navigator.languages || [navigator.language || ""]) {
      const t = tableFor(l);
      if (t) return stagedLanguages.includes(t) ? t : null;
    }
    return null;
  }

  // The origin of a leaderboard address given to the page, or null for anything else.
  function leaderboardOrigin(text) {
    if (!text) return null;
    try {
      const u = new URL(text);
      const bare = (u.pathname === "/" || u.pathname === "") && !u.search && !u.hash && !u.username && !u.password;
      if ((u.protocol === "http:" || u.protocol === "https:") && bare) return u.origin;
    } catch (e) {
      // not an address
    }
    console.warn("getaway: the leaderboard address is not an http(s) origin; the build's is used");
    return null;
  }

  function start() {
    const wasm = compileWasm("getaway.wasm");
    page.menuBundle = fetchBuffer("menu.bundle");
    page.menuBundle.catch((e) => fail("the game's files did not load (" + e.message + ")"));
    // The player's language, when its table is not in the menu's bundle: fetched beside it. A
    // table that does not come leaves the game in English.
    const table = wantedTable();
    page.textTable = table
      ? fetch("locale/" + table + ".json")
          .then((r) => {
            if (!r.ok) throw new Error("HTTP " + r.status);
            return r.arrayBuffer();
          })
          .then((buffer) => ({ language: table, buffer: buffer }))
          .catch((e) => {
            console.warn("getaway: the texts in " + table + " did not load (" + e.message + ")");
            return null;
          })
      : null;

    // ?seed=N fixes the game's random draws (the cars' paint, the default name), as --seed does,
    // so that the test page's screenshots come out alike from run to run. Digits only.
    const seed = query.get("seed");
    const args = seed && /^[0-9]{1,18}$/.test(seed) ? ["--seed", seed] : [];
    // ?leaderboard=http://host:port points the game at that service, as --leaderboard does
    // (the build settings' one otherwise): an http(s) origin only, nothing after it.
    const board = leaderboardOrigin(query.get("leaderboard"));
    if (board) args.push("--leaderboard", board);
    window.Module = {
      arguments: args,
      canvas: canvas,
      getaway: page,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      instantiateWasm(imports, done) {
        wasm.then((module) => WebAssembly.instantiate(module, imports))
          .then((instance) => done(instance))
          .catch((e) => fail("the game did not start (" + e.message + ")"));
        return {};
      },
      onAbort: (what) => fail("the game stopped (" + what + ")"),
    };
    const script = document.createElement("script");
    script.src = "getaway.js";
    script.onerror = () => fail("the game's script did not load");
    document.body.appendChild(script);
  }

  if (!window.WebAssembly || !("WebGL2RenderingContext" in window)) {
    fail("This browser cannot run the game (it needs WebAssembly and WebGL2).");
    return;
  }
  // The page paints its splash first; the game's downloads begin once the browser reports that
  // paint on screen, so that nothing of theirs stands between the page and its first picture
  // (a browser that reports no paints starts them a moment later).
  let started = false;
  const startOnce = () => {
    if (started) return;
    started = true;
    start();
  };
  try {
    new PerformanceObserver((list, observer) => {
      if (!list.getEntries().length) return;
      observer.disconnect();
      setTimeout(startOnce, 0);
    }).observe({ type: "largest-contentful-paint", buffered: true });
  } catch (e) {
    // no paint timing here
  }
  setTimeout(startOnce, 300);
  // The sizes are only for the progress bar: the downloads do not wait a round trip for them.
  fetch("build.json", { cache: "no-cache" })
    .then((r) => r.json())
    .then((build) => {
      const sizes = build.sizes || {};
      progress.total = (sizes["getaway.wasm"] || 0) + (sizes["menu.bundle"] || 0);
    })
    .catch((e) => console.warn("getaway: no build sizes for the progress bar (" + e.message + ")"));

  // The offline copy is made once the game is up: its files are in the browser's cache by then,
  // so the service worker's copy takes them from there instead of downloading them again, and
  // the first visit's own downloads do not go through a worker that is still starting.
  let workerAsked = false;
  function keepOffline() {
    if (workerAsked || !("serviceWorker" in navigator) || !window.isSecureContext || query.has("nosw")) return;
    workerAsked = true;
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("getaway: no offline copy (" + e + ")"));
  }

  // --- what the game asks of the page --------------------------------------------------------

  function moduleCall(name, ...args) {
    const f = window.Module && window.Module["_" + name];
    if (typeof f === "function") f(...args);
  }

  function withString(text, use) {
    const M = window.Module;
    const bytes = M.lengthBytesUTF8(text) + 1;
    const ptr = M._malloc(bytes);
    M.stringToUTF8(text, ptr, bytes);
    try {
      use(ptr);
    } finally {
      M._free(ptr);
    }
  }

  page.sceneShown = function (name) {
    page.scenes.push({ name: name, at: performance.now() });
    if (page.scenes.length === 1) {
      page.firstFrameAt = performance.now();
      keepOffline();
    }
    // The page's splash stays until the game draws its own (the boot screen before it is blank).
    if (name !== "Boot" && !loading.classList.contains("gone")) {
      loading.classList.add("gone");
      loading.setAttribute("aria-hidden", "true");
      page.canvasShownAt = performance.now();
    }
    // The levels, models and music come once the menu is up: nothing before it waits for them.
    if (name === "Menu" && !page.playRequested) {
      page.playRequested = true;
      page.assetsPending = true;
      fetch("play.bundle")
        .then((r) => {
          if (!r.ok) throw new Error("HTTP " + r.status);
          return r.arrayBuffer();
        })
        .then((buffer) => {
          page.installBundle(buffer);
          page.playInstalled = true;
          page.assetsPending = false;
        })
        .catch((e) => {
          page.assetsPending = false;
          fail("the levels did not load (" + e.message + ")");
        });
    }
  };

  page.assetsArriving = () => page.assetsPending;
  // Until the later bundle is in, some files are still to come (asked for or not yet).
  page.assetsToCome = () => !page.playInstalled;

  const facesAsked = new Set();
  page.fetchFace = function (file) {
    if (facesAsked.has(file)) return;
    facesAsked.add(file);
    fetch("fonts/" + encodeURIComponent(file))
      .then((r) => {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.arrayBuffer();
      })
      .then((buffer) => {
        page.installFace(file, buffer);
        withString(file, (p) => moduleCall("getaway_face_arrived", p));
        page.facesArrived.push(file);
      })
      .catch((e) => console.warn("getaway: the face " + file + " did not load (" + e.message + ")"));
  };

  page.openUrl = function (url) {
    window.open(url, "_blank", "noopener");
  };

  function copyText(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(() => copyByCommand(text));
    } else {
      copyByCommand(text);
    }
  }
  function copyByCommand(text) {
    const area = document.createElement("textarea");
    area.value = text;
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    try {
      document.execCommand("copy");
    } catch (e) {
      // Nothing more to try; the text stays in the game's own clipboard.
    }
    area.remove();
  }
  page.copy = copyText;

  page.share = function (subject, text) {
    if (navigator.share) {
      navigator.share({ title: subject, text: text }).catch(() => {});
    } else {
      copyText(subject ? subject + "\n" + text : text);
      page.copiedForShare = true;
    }
  };

  page.safeAreaInsets = function () {
    const s = getComputedStyle(safeArea);
    return [parseFloat(s.paddingLeft), parseFloat(s.paddingTop), parseFloat(s.paddingRight), parseFloat(s.paddingBottom)];
  };

  page.enterFullscreen = function () {
    const el = document.documentElement;
    if (!el.requestFullscreen) return false;
    el.requestFullscreen().catch(() => {});
    return true;
  };
  page.leaveFullscreen = function () {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    return true;
  };

  page.gameError = function (record) {
    page.errors.push(record);
    let line = record;
    try {
      line = JSON.parse(record).line;
    } catch (e) {
      // shown as it came
    }
    console.error("getaway: " + line);
  };
  page.trace = function (record) {
    page.traceRecords.push(record);
  };

  // --- text entry: a hidden field brings up the phone's keyboard ------------------------------

  const keys = { Backspace: 1, Enter: 2, Escape: 3, ArrowLeft: 4, ArrowRight: 5, Home: 6, End: 7, Delete: 8 };
  // The field always holds one invisible character, so that a phone's keyboard has something to
  // delete and reports its backspace; the game's own field holds the text.
  const SENTINEL = "\u200b";
  const reset = () => {
    entry.value = SENTINEL;
    entry.setSelectionRange(1, 1);
  };
  let typing = false;
  page.startTextEntry = function () {
    typing = true;
    reset();
    entry.focus({ preventScroll: true });
  };
  page.stopTextEntry = function () {
    typing = false;
    entry.blur();
    canvas.focus({ preventScroll: true });
  };
  const typed = (text) => withString(text, (p) => moduleCall("getaway_typed", p));
  const composing = (text) => withString(text, (p) => moduleCall("getaway_composing", p));
  entry.addEventListener("beforeinput", (e) => {
    if (e.isComposing) return;
    if (e.inputType === "insertText" || e.inputType === "insertReplacementText" || e.inputType === "insertFromPaste") {
      const text = e.data || (e.dataTransfer && e.dataTransfer.getData("text/plain")) || "";
      if (text) typed(text);
      e.preventDefault();
    } else if (e.inputType === "deleteContentBackward") {
      moduleCall("getaway_key", keys.Backspace);
      e.preventDefault();
    } else if (e.inputType === "deleteContentForward") {
      moduleCall("getaway_key", keys.Delete);
      e.preventDefault();
    } else if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") {
      moduleCall("getaway_key", keys.Enter);
      e.preventDefault();
    }
  });
  entry.addEventListener("compositionupdate", (e) => composing(e.data || ""));
  entry.addEventListener("compositionend", (e) => {
    composingNow = false;
    composing("");
    if (e.data) typed(e.data.replace(SENTINEL, ""));
    reset();
  });
  let composingNow = false;
  entry.addEventListener("compositionstart", () => (composingNow = true));
  // Whatever else changed the field (it took no text of its own) is undone.
  entry.addEventListener("input", (e) => {
    if (!composingNow && !e.isComposing && entry.value !== SENTINEL) reset();
  });
  entry.addEventListener("keydown", (e) => {
    // A phone's keyboard sends 229 while it composes; its keys then arrive as input events.
    if (e.isComposing || e.keyCode === 229) return;
    const k = keys[e.key];
    if (k) {
      moduleCall("getaway_key", k);
      e.preventDefault();  // no input event follows
    }
  });
  entry.addEventListener("blur", () => {
    // A tap outside the field closes the keyboard; a tap on the game keeps the field open.
    if (typing) setTimeout(() => typing && entry.focus({ preventScroll: true }), 0);
  });

  // --- sound starts with the first touch; the page going away pauses it ------------------------

  function audioContext() {
    const sdl = window.Module && window.Module.SDL2;
    return sdl && sdl.audioContext;
  }
  let unlocked = false;
  function unlock() {
    const ctx = audioContext();
    if (ctx && ctx.state === "suspended") ctx.resume().catch(() => {});
    unlocked = !!ctx;
    if (!typing) canvas.focus({ preventScroll: true });
  }
  ["pointerdown", "touchend", "keydown"].forEach((t) => window.addEventListener(t, () => unlocked || unlock(), true));
  document.addEventListener("visibilitychange", () => {
    const ctx = audioContext();
    if (!ctx) return;
    if (document.hidden) ctx.suspend().catch(() => {});
    else if (unlocked) ctx.resume().catch(() => {});
  });
  window.addEventListener("pagehide", () => moduleCall("getaway_page_leaving"));
  window.addEventListener("pageshow", (e) => e.persisted && moduleCall("getaway_page_back"));

  // --- for tests: where the game's controls and world points are, in CSS pixels ---------------

  function point(call) {
    const M = window.Module;
    const out = M._malloc(8);
    try {
      if (!call(out)) return null;
      return { x: M.HEAPF32[out >> 2], y: M.HEAPF32[(out >> 2) + 1] };
    } finally {
      M._free(out);
    }
  }
  page.locate = (name) => {
    let at = null;
    withString(name, (p) => {
      at = point((out) => window.Module._getaway_locate(p, out));
    });
    return at;
  };
  page.project = (x, y, z) => point((out) => window.Module._getaway_project(x, y, z, out));
  page.scene = () => window.Module.UTF8ToString(window.Module._getaway_scene());
})();
