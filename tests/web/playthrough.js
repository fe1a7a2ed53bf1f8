// The browser build played through as a phone would play it: headless Chromium at 390 x 844 CSS
// pixels with touch emulation, every input a touch (Input.dispatchTouchEvent).
//   consent -> splash -> menu ("LEVEL : 1") -> start -> a path dragged from the start pad into the
//   bay -> a touch sends the runner -> the win screen (held until its save is in IndexedDB) ->
//   the page closed a second later and opened again, then reloaded -> the menu reads "LEVEL : 2";
//   the console shows no error; the level's screenshot is not blank; at a device pixel ratio of 3
//   the drawing buffer has three times the CSS pixels; held sideways (844 x 390) on a first visit,
//   the consent's and the menu's buttons stand a fingertip apart.
// The page exposes where a control or a world point is on screen (window.getawayPage.locate /
// .project) and, with ?trace, the game's trace (scene switches, texts set).
"use strict";

const fs = require("fs");
const os = require("os");
const http = require("http");
const path = require("path");
const { WIDTH, HEIGHT, sleep, log, launch, shutDown, openPhone } = require("./phone");

// The run's trace, and one random seed so that the screenshots show the same paints each run.
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
// With --leaderboard URL (a service tests/web/run started), the play-through's page reports to it.
const kPageQuery = "?trace&seed=7" + (args.leaderboard ? "&leaderboard=" + encodeURIComponent(args.leaderboard) : "");

function check(ok, what) {
  if (!ok) throw new Error(what);
  log("ok: " + what);
}

/** GET `address` of the leaderboard service: its status and its JSON body (null if none). */
function askService(address) {
  return new Promise((resolve, reject) => {
    http.get(new URL(address, args.leaderboard), (res) => {
      let body = "";
      res.setEncoding("utf8");
      res.on("data", (d) => (body += d));
      res.on("end", () => {
        let json = null;
        try {
          json = body ? JSON.parse(body) : null;
        } catch (e) {
          // not JSON: the status says enough
        }
        resolve({ status: res.statusCode, json });
      });
    }).on("error", reject);
  });
}

// The player id the page registered on the leaderboard (from its trace), or null.
const kRegisteredId = `(() => { let id = null; for (const r of window.getawayPage.traceRecords) { const j = JSON.parse(r);
  if (j.kind === "settings_write" && j.key === "LEADERBOARD_USER_ID" && j.value) id = j.value; } return id; })()`;

async function playThrough(port, url) {
  let phone = await openPhone(port, 1);
  let client = phone.c;
  try {
    await phone.open(url + kPageQuery);
    await phone.untilScene("GDPR", 60);
    const loaded = await phone.eval("({ first: window.getawayPage.firstFrameAt, start: window.getawayPage.started })");
    log(`first frame ${(loaded.first - loaded.start).toFixed(0)} ms after the page's script started`);
    await phone.tap("YesButton");
    await phone.until("YesContinueButton", `window.getawayPage.locate("YesContinueButton")`, 10);
    await sleep(300);
    await phone.tap("YesContinueButton");

    await phone.untilScene("Menu", 20);
    await sleep(700);
    check((await phone.lastText("LevelText")) === "LEVEL : 1", 'a fresh menu reads "LEVEL : 1"');
    let playerId = null;
    if (args.leaderboard) {
      await phone.until("the registration on the leaderboard", kRegisteredId, 10);
      playerId = await phone.eval(kRegisteredId);
      check(playerId !== null, "the page registered on the leaderboard service");
      const before = await askService(`/v1/players/${playerId}`);
      check(before.status === 404 || (before.json && before.json.l === 0),
        `before the win the service ranks none (${before.status} ${JSON.stringify(before.json)})`);
    }
    await phone.until("the levels", "!window.getawayPage.assetsPending && window.getawayPage.playRequested", 20);
    await phone.tap("StartButton");

    await phone.untilScene("Game", 30);
    await sleep(1200);
    check((await phone.lastText("LevelText")) === "Level 1", 'the level reads "Level 1"');
    await phone.drag([[0, 0, -6], [0, 0, -2], [0, 0, 2], [0, 0, 4]], 10);
    await sleep(400);
    const shot = await phone.screenshot(path.join(args.out, "level.png"));
    log(`level screenshot: ${shot.width}x${shot.height}, ${shot.colours} colours, spread ${shot.spread.toFixed(1)}`);
    check(shot.width === WIDTH && shot.height === HEIGHT && shot.colours > 50 && shot.spread > 10, "the level's screenshot is drawn (not blank)");
    // IndexedDB made slow: every save's callback comes 600 ms late, so that a win screen drawn
    // before its save has reached IndexedDB shows.
    await phone.eval(`(() => { const M = window.Module, real = M._getaway_storage_synced; window.saves = [];
      M._getaway_storage_synced = (ok) => { const s = { done: performance.now() }; window.saves.push(s);
        setTimeout(() => { s.fired = performance.now(); real(ok); }, 600); };
      window.realSynced = real; return true; })()`);
    await phone.tapAt({ x: WIDTH / 2, y: HEIGHT / 2 });

    await phone.untilScene("GameWin", 40);
    await phone.until("the win screen drawn", 'window.getawayPage.scenes.some((s) => s.name === "GameWin")', 5);
    const held = await phone.eval(`(() => { const w = window.getawayPage.scenes.find((s) => s.name === "GameWin").at;
      const s = window.saves.filter((x) => x.fired !== undefined && x.fired <= w).pop();
      return { win: w, done: s ? s.done : null, fired: s ? s.fired : null,
        saves: JSON.stringify(window.saves.map((x) => [Math.round(x.done - w), x.fired === undefined ? null : Math.round(x.fired - w)])) }; })()`);
    log("saves around the win (ms from its first draw, written and called back): " + held.saves);
    check(held.fired !== null && held.win - held.fired < 400 && held.win - held.done >= 550,
      "the win screen's first draw waits for its save's IndexedDB callback" +
      (held.fired !== null ? ` (drawn ${(held.win - held.fired).toFixed(0)} ms after it, ${(held.win - held.done).toFixed(0)} ms after the save was written)` : ": none fired before it"));
    await phone.eval("window.Module._getaway_storage_synced = window.realSynced, true");
    await sleep(800);
    check((await phone.lastText("NextLevelNumber")) === "2", "the win screen shows the next level, 2");
    await phone.screenshot(path.join(args.out, "win.png"));
    await sleep(200);

    // A page closed a second after the win starts at the next level when opened again.
    await client.Page.close();
    await sleep(300);
    try {
      await client.close();
    } catch (e) {
      // the tab has gone already
    }
    const problems = phone.problems;
    phone = await openPhone(port, 1);
    client = phone.c;
    phone.problems.push(...problems);
    await phone.open(url + kPageQuery);
    await phone.untilScene("Menu", 40);
    await sleep(700);
    check((await phone.lastText("LevelText")) === "LEVEL : 2", 'a page closed a second after the win opens at "LEVEL : 2"');

    // And a reload keeps it.
    await client.Page.reload({ ignoreCache: false });
    await sleep(300);
    await phone.untilScene("Menu", 40);
    await sleep(700);
    check((await phone.lastText("LevelText")) === "LEVEL : 2", 'after a reload the menu reads "LEVEL : 2"');
    const consent = await phone.eval("window.getawayPage.scenes.some(s => s.name === 'GDPR')");
    check(!consent, "the consent screen does not ask again");
    await phone.screenshot(path.join(args.out, "menu_after_reload.png"));

    if (args.leaderboard) {
      // The leaderboard popup submits the win's record kept in the page's store; the service
      // plays it again headless and ranks the level only once it has seen it win.
      await phone.tap("RankButton");
      let row = null, last = null;
      const deadline = Date.now() + 20000;
      while (Date.now() < deadline) {
        const r = (last = await askService(`/v1/players/${playerId}`));
        if (r.status === 200 && r.json && r.json.l >= 1) {
          row = r.json;
          break;
        }
        await sleep(250);
      }
      // The board's "l" counts the levels won in the set: 1 once level 1's win is confirmed.
      check(row !== null && row.l === 1 && row.s === "EASY" && row.rank >= 1,
        "the service played the browser's record of level 1 again and ranks the level as won" +
        (row ? ` (rank ${row.rank})` : `: no rise within 20 s (the service answers ${last.status} ${JSON.stringify(last.json)})`));
      await phone.until("the confirmed rank in the popup", `(() => { let t = null; for (const r of window.getawayPage.traceRecords) {
        const j = JSON.parse(r); if (j.kind === "text" && j.object === "MyIndex") t = j.text; } return t === ${JSON.stringify(String(row.rank))}; })()`, 20);
      log(`ok: the popup shows the confirmed rank, ${row.rank}`);
      await phone.tap("RankCloseButton");
      await sleep(400);
    }

    // The change-name popup types through the hidden field a phone's keyboard types into; an
    // Arabic name brings its face, fetched when the name first needs it.
    await phone.tap("ChangeNameButton");
    await phone.until("the name field", 'window.getawayPage.locate("NameInput")', 10);
    await sleep(400);
    await phone.tap("NameInput");
    await sleep(200);
    const focused = await phone.eval('document.activeElement && document.activeElement.id');
    check(focused === "text-entry", "the name field brings up the phone's keyboard (the hidden field has the focus)");
    for (let i = 0; i < 16; ++i) await phone.key("Backspace");
    await client.Input.insertText({ text: "سارة" });
    await sleep(300);
    await phone.tap("NameOkButton");
    await phone.until("the name stored", `window.getawayPage.traceRecords.some((r) => { const j = JSON.parse(r);
      return j.kind === "settings_write" && j.key === "username" && j.value === "سارة"; })`, 10);
    log("ok: the name typed on the phone's keyboard is stored");
    await phone.until("the Arabic face", "window.getawayPage.facesArrived.includes('NotoSansArabic-Bold.ttf') || window.getawayPage.facesArrived.includes('NotoSansArabic-Regular.ttf')", 20);
    await sleep(500);
    log("ok: the Arabic face arrived: " + (await phone.eval("window.getawayPage.facesArrived.join(', ')")));
    await phone.screenshot(path.join(args.out, "menu_arabic_name.png"));

    // An Armenian name: only the UI face has Armenian, and the menu's copy of it leaves it out;
    // the face's rest is fetched, and nothing else (the CJK and emoji faces wait their turn).
    await phone.tap("ChangeNameButton");
    await phone.until("the name field", 'window.getawayPage.locate("NameInput")', 10);
    await sleep(400);
    await phone.tap("NameInput");
    await sleep(200);
    for (let i = 0; i < 16; ++i) await phone.key("Backspace");
    await client.Input.insertText({ text: "Անի" });
    await sleep(300);
    await phone.tap("NameOkButton");
    await phone.until("the UI face's rest", "window.getawayPage.facesArrived.some((f) => /^DejaVuSans(-Bold)?-Rest\\.ttf$/.test(f))", 20);
    await sleep(800);
    const faces = await phone.eval("window.getawayPage.facesArrived.join(', ')");
    check(!/CJK|Emoji/.test(faces), `an Armenian name brings the UI face's rest and no other face (${faces})`);
    await phone.screenshot(path.join(args.out, "menu_armenian_name.png"));

    // A lost WebGL context comes back drawn, not as a blank page.
    await phone.eval(`(() => { const gl = Module.canvas.getContext("webgl2"); const x = gl.getExtension("WEBGL_lose_context");
      window.loseContext = x; x.loseContext(); return true; })()`);
    await sleep(500);
    await phone.eval("window.loseContext.restoreContext(), true");
    await sleep(1500);
    const restored = await phone.screenshot(path.join(args.out, "menu_after_context_loss.png"));
    log(`after the context came back: ${restored.colours} colours, spread ${restored.spread.toFixed(1)}`);
    check(restored.colours > 50 && restored.spread > 10, "the menu is drawn again after the WebGL context was lost and restored");

    // The menu's music comes with the levels' bundle, after the menu shows, and then plays.
    const music = await phone.eval(`window.getawayPage.traceRecords.map((r) => JSON.parse(r))
      .filter((j) => j.kind === "music" && j.playing).map((j) => j.clip).join(",")`);
    check(music.split(",").includes("menu"), `the menu's music played once its loop arrived (${music})`);

    const errors = await phone.eval("window.getawayPage.errors");
    check(errors.length === 0, "the game reported no error" + (errors.length ? ": " + errors.join(" | ") : ""));
    check(phone.problems.length === 0, "the console shows no error" + (phone.problems.length ? ": " + phone.problems.join(" | ") : ""));
  } finally {
    await client.close();
  }
}

// A phone held sideways (844 x 390): the consent's and the menu's buttons stand apart, each a
// fingertip or more from the next, and the pictures go beside the portrait ones.
async function landscape(port, url) {
  const phone = await openPhone(port, 1, { width: 844, height: 390 });
  const client = phone.c;
  const apart = async (a, b) => {
    const p = await phone.eval(`window.getawayPage.locate(${JSON.stringify(a)})`);
    const q = await phone.eval(`window.getawayPage.locate(${JSON.stringify(b)})`);
    check(p && q, `${a} and ${b} are on the landscape screen`);
    const gap = Math.max(Math.abs(p.x - q.x), Math.abs(p.y - q.y));
    log(`${a} to ${b}: ${gap.toFixed(0)} CSS px between centres`);
    check(gap >= 44, `${a} and ${b} stand a fingertip apart sideways (${gap.toFixed(0)} px)`);
  };
  try {
    // A first visit again: the consent is asked before the menu.
    await client.Storage.clearDataForOrigin({ origin: new URL(url).origin, storageTypes: "all" });
    await phone.open(url + kPageQuery);
    await phone.untilScene("GDPR", 60);
    await sleep(800);
    const shot = await phone.screenshot(path.join(args.out, "consent_landscape.png"));
    check(shot.width === 844 && shot.height === 390 && shot.colours > 50, "the consent screen is drawn at 844 x 390");
    await apart("YesButton", "NoButton");
    await apart("NoButton", "PrivacyLink");
    await phone.tap("YesButton");
    await phone.until("YesContinueButton", `window.getawayPage.locate("YesContinueButton")`, 10);
    await sleep(300);
    await phone.tap("YesContinueButton");
    await phone.untilScene("Menu", 20);
    await sleep(900);
    await phone.screenshot(path.join(args.out, "menu_landscape.png"));
    await apart("StartButton", "RankButton");
    await apart("RankButton", "RateButton");
    await apart("RateButton", "MoreButton");
    await apart("RateButton", "ShareButton");
    check(phone.problems.length === 0, "the console shows no error" + (phone.problems.length ? ": " + phone.problems.join(" | ") : ""));
  } finally {
    await client.close();
  }
}

async function drawingBuffer(port, url) {
  const phone = await openPhone(port, 3);
  const client = phone.c;
  try {
    await phone.open(url + kPageQuery);
    await phone.untilScene("Menu", 60);
    await sleep(700);
    const size = await phone.eval("({ w: Module.canvas.width, h: Module.canvas.height, css: Module.canvas.getBoundingClientRect().width })");
    const shot = await phone.screenshot(path.join(args.out, "menu_dpr3.png"));
    log(`at ratio 3: drawing buffer ${size.w}x${size.h} for ${size.css} CSS px; screenshot ${shot.width}x${shot.height}, ${shot.colours} colours`);
    check(size.w === WIDTH * 3 && size.h === HEIGHT * 3, `the drawing buffer is ${WIDTH * 3}x${HEIGHT * 3} at a pixel ratio of 3`);
    check(shot.width === WIDTH * 3 && shot.colours > 50, "the menu is drawn at the full resolution");

    // A second visit starts from the service worker's cache and plays with no network.
    await phone.until("the service worker", "navigator.serviceWorker.controller !== null", 20);
    await client.Network.enable();
    await client.Network.emulateNetworkConditions({ offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await client.Page.reload({ ignoreCache: false });
    await sleep(300);
    await phone.untilScene("Menu", 60);
    await phone.until("the levels, offline", "!window.getawayPage.assetsPending && window.getawayPage.playRequested", 20);
    await phone.tap("StartButton");
    await phone.untilScene("Game", 30);
    log("ok: offline, the page starts from the cache and the level loads");
    check(phone.problems.length === 0, "the console shows no error" + (phone.problems.length ? ": " + phone.problems.join(" | ") : ""));
  } finally {
    await client.close();
  }
}

// A browser that asks for Japanese: the page brings the Japanese table beside the menu's bundle,
// the menu reads in Japanese, and the CJK face is fetched for it (and only then).
async function browserLanguage(port, url) {
  const phone = await openPhone(port, 1);
  const client = phone.c;
  try {
    await client.Network.enable();
    const userAgent = await phone.eval("navigator.userAgent");
    await client.Network.setUserAgentOverride({ userAgent: userAgent, acceptLanguage: "ja-JP,ja;q=0.9,en;q=0.5" });
    await phone.open(url + kPageQuery);
    const asked = await phone.eval("navigator.languages.join(',')");
    check(/^ja/.test(asked), `the browser asks for Japanese (${asked})`);
    await phone.untilScene("Menu", 60);
    await phone.until("the CJK face", `window.getawayPage.facesArrived.some((f) => /CJK/.test(f))`, 60);
    await sleep(700);
    const label = await phone.lastText("LevelText");
    check(/^レベル : \d+$/.test(label), `the menu reads in Japanese ("${label}")`);
    const faces = (await phone.eval("window.getawayPage.facesArrived")).join(", ");
    log(`faces fetched for the Japanese menu: ${faces}`);
    check(!/Emoji|Arabic/.test(faces), `the Japanese menu fetches no emoji or Arabic face (${faces})`);
    const shot = await phone.screenshot(path.join(args.out, "menu_ja.png"));
    check(shot.colours > 50, "the Japanese menu is drawn");
    check(phone.problems.length === 0, "the console shows no error" + (phone.problems.length ? ": " + phone.problems.join(" | ") : ""));
  } finally {
    await client.close();
  }
}

async function main() {
  fs.mkdirSync(args.out, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "getaway-chromium-"));
  const { chrome, port } = await launch(args.chromium, profile);
  let code = 0;
  try {
    await playThrough(port, args.url);
    await drawingBuffer(port, args.url);
    await browserLanguage(port, args.url);
    await landscape(port, args.url);
    log("passed");
  } catch (e) {
    console.error(`[web] FAILED: ${e.message}`);
    code = 1;
  } finally {
    await shutDown(chrome, profile);
  }
  process.exit(code);
}

main();
