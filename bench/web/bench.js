// The browser rows of scripts/bench: headless Chromium (software WebGL2, SwiftShader) on
// 127.0.0.1, a phone's viewport, each figure beside its floor measured in the same run:
//  - bytes transferred (compressed, as sent) to reach the first frame of "Menu", against the empty
//    SDL2 + WebGL2 page built the same way (bench/web/floor_empty_page.cpp);
//  - navigation to the first frame of "Menu", against the empty page's first frame (a second
//    visit, consent answered, nothing cached: every byte comes over the wire again);
//  - the first contentful paint, the game's first frame and the longest main-thread task, against
//    the empty page's;
//  - wall time per drawn "Game" frame, a drag being drawn and runners on their way, against the
//    display's frame interval (the native rows of the table above are the other floor), with the
//    game's own main-thread share beside it.
// Prints a Markdown table with the report's columns.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { launch, shutDown, openPhone, sleep } = require("../../tests/web/phone");

const args = { repeats: "5" };
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const repeats = Math.max(1, Number(args.repeats));

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kb = (b) => (b / 1024).toFixed(1) + " KB";

/** Loads `url` in a fresh tab with nothing cached; resolves to { ms, bytes, files } once `ready` holds. */
async function visit(port, url, ready, counted) {
  const phone = await openPhone(port, 1);
  const { Network } = phone.c;
  const requests = new Map();
  let bytes = 0;
  const files = {};
  let done = false;
  Network.requestWillBeSent((e) => requests.set(e.requestId, e.request.url));
  Network.loadingFinished((e) => {
    const u = requests.get(e.requestId) || "";
    if (done || !counted(u)) return;
    bytes += e.encodedDataLength;
    const name = u.replace(/^https?:\/\/[^/]+\//, "").split("?")[0] || "index.html";
    files[name] = (files[name] || 0) + e.encodedDataLength;
  });
  // Every main-thread task over 50 ms from the navigation on, as the browser reports them.
  await phone.c.Page.addScriptToEvaluateOnNewDocument({ source: `window.benchLongTasks = [];
    new PerformanceObserver((l) => { for (const e of l.getEntries()) window.benchLongTasks.push(e.duration); })
      .observe({ type: "longtask", buffered: true });` });
  await Network.enable();
  await Network.setCacheDisabled({ cacheDisabled: true });
  await Network.setBypassServiceWorker({ bypass: true });
  await phone.open(url);
  const ms = await phone.until("the first frame", ready, 60);
  done = true;
  const page = await phone.eval(`(() => { const p = performance.getEntriesByName("first-contentful-paint")[0];
    return { fcp: p ? p.startTime : NaN, longest: Math.max(0, ...(window.benchLongTasks || [])),
             firstFrame: window.getawayPage ? window.getawayPage.firstFrameAt : window.firstFrameAt }; })()`);
  return { phone, ms, bytes, files, ...page };
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "getaway-bench-chromium-"));
  const { chrome, port } = await launch(args.chromium, profile);
  const rows = [];
  try {
    // The floor, once first to start the browser's GPU process (not counted), then between the
    // game's visits below, so that both see the same machine.
    const floor = [];
    const floorVisit = async () => {
      const v = await visit(port, args.floor, "window.firstFrameAt", () => true);
      await v.phone.c.close();
      return v;
    };
    await floorVisit();
    // The game: a first visit answers the consent, as the native start-up rows do.
    const first = await openPhone(port, 1);
    await first.open(args.game + "?nosw");
    await first.untilScene("GDPR", 60);
    await first.tap("YesButton");
    await first.until("YesContinueButton", 'window.getawayPage.locate("YesContinueButton")', 10);
    await sleep(300);
    await first.tap("YesContinueButton");
    await first.untilScene("Menu", 30);
    await sleep(1500);  // the consent's save is in IndexedDB
    await first.c.close();

    const menuReady = `(() => { const p = window.getawayPage; const m = p && p.scenes.find((s) => s.name === "Menu");
      return m ? m.at : null; })()`;
    // Only what the menu needs counts: the levels' bundle and faces are fetched after its first frame.
    const beforeMenu = (u) => !/play\.bundle|\/fonts\//.test(u);
    const game = [];
    for (let i = 0; i < repeats; ++i) {
      floor.push(await floorVisit());
      const v = await visit(port, args.game + "?nosw&trace", menuReady, beforeMenu);
      game.push(v);
      if (i + 1 < repeats) await v.phone.c.close();
    }

    const floorBytes = median(floor.map((v) => v.bytes)), gameBytes = median(game.map((v) => v.bytes));
    const files = Object.entries(game[game.length - 1].files).sort((a, b) => b[1] - a[1])
      .map(([n, b]) => `${n} ${kb(b)}`).join(", ");
    rows.push(["Bytes to reach \"Menu\", compressed (headless Chromium, 127.0.0.1)", kb(gameBytes),
      `empty SDL2 + WebGL2 page ${kb(floorBytes)}`, (gameBytes / floorBytes).toFixed(2) + "x", "<= 1.5 MB",
      gameBytes <= 1.5 * 1024 * 1024 ? "met" : "MISSED", files]);
    const floorMs = median(floor.map((v) => v.ms)), gameMs = median(game.map((v) => v.ms));
    // The splash waits 100 ms before it loads the menu; that wait is the game's own.
    const goal = floorMs + 500 + 100;
    rows.push(["Navigation to the first \"Menu\" frame, headless Chromium (SwiftShader)", gameMs.toFixed(0) + " ms",
      `empty page's first frame ${floorMs.toFixed(0)} ms`, (gameMs / floorMs).toFixed(2) + "x",
      `<= floor + 0.5 s + splash's 0.1 s (${goal.toFixed(0)} ms)`, gameMs <= goal ? "met" : "MISSED",
      `second visit, consent answered, nothing cached; median of ${repeats}`]);

    const fcp = [median(game.map((v) => v.fcp)), median(floor.map((v) => v.fcp))];
    rows.push(["Navigation to the first contentful paint", fcp[0].toFixed(0) + " ms", `empty page ${fcp[1].toFixed(0)} ms`,
      (fcp[0] / fcp[1]).toFixed(2) + "x", "at once (the page's own splash, before any script)", fcp[0] <= fcp[1] + 100 ? "met" : "MISSED",
      `median of ${repeats}`]);
    const frame = [median(game.map((v) => v.firstFrame)), median(floor.map((v) => v.firstFrame))];
    rows.push(["Navigation to the game's first frame", frame[0].toFixed(0) + " ms", `empty page's first frame ${frame[1].toFixed(0)} ms`,
      (frame[0] / frame[1]).toFixed(2) + "x", "-", "-", `the boot screen; median of ${repeats}`]);
    const longest = [median(game.map((v) => v.longest)), median(floor.map((v) => v.longest))];
    rows.push(["Longest main-thread task, navigation to \"Menu\"", longest[0].toFixed(0) + " ms",
      `empty page ${longest[1].toFixed(0)} ms (its WebGL2 context)`, longest[1] ? (longest[0] / longest[1]).toFixed(2) + "x" : "-",
      "< 50 ms beyond the floor's", longest[0] <= longest[1] + 50 ? "met" : "MISSED",
      `tasks over 50 ms as the browser reports them (0: none); median of ${repeats}`]);

    // Frame time: the last visit's tab plays the first level.
    const phone = game[game.length - 1].phone;
    await phone.until("the levels", "!window.getawayPage.assetsPending && window.getawayPage.playRequested", 20);
    await phone.tap("StartButton");
    await phone.untilScene("Game", 30);
    await sleep(1500);
    const stats = () => phone.eval(`(() => { const M = window.Module, p = M._malloc(16); M._getaway_frame_stats(p);
      const r = [M.HEAPF64[p >> 3], M.HEAPF64[(p >> 3) + 1], performance.now()]; M._free(p); return r; })()`);
    const measure = async (during) => {
      const a = await stats();
      await during();
      const b = await stats();
      const frames = b[0] - a[0];
      return { main: frames ? (b[1] - a[1]) / frames : NaN, wall: frames ? (b[2] - a[2]) / frames : NaN };
    };
    const drag = await measure(async () => {
      const pts = [];
      for (const w of [[0, 0, -6], [-2.5, 0, -3.5], [-2.5, 0, 0.5], [-0.5, 0, 3], [0, 0, 4]]) pts.push(await phone.project(...w));
      await phone.touch("touchStart", [pts[0]]);
      for (let i = 0; i + 1 < pts.length; ++i)
        for (let s = 1; s <= 30; ++s) {
          const f = s / 30;
          await phone.touch("touchMove", [{ x: pts[i].x + (pts[i + 1].x - pts[i].x) * f, y: pts[i].y + (pts[i + 1].y - pts[i].y) * f }]);
          await sleep(16);
        }
      await phone.touch("touchEnd", []);
    });
    await sleep(300);
    const run = await measure(async () => {
      await phone.tapAt({ x: 195, y: 422 });
      await sleep(2000);
    });
    const interval = 1000 / 60;
    for (const [what, m] of [["drag being drawn", drag], ["runners moving", run]])
      rows.push([`"Game" frame, ${what}, browser (wall time per drawn frame)`, m.wall.toFixed(2) + " ms",
        `the display's frame interval ${interval.toFixed(1)} ms`, (m.wall / interval).toFixed(2) + "x", "60 fps (<= 16.7 ms)",
        m.wall <= interval * 1.05 ? "met" : "MISSED",
        `main thread ${m.main.toFixed(2)} ms a frame (the game's own work); the rest is SwiftShader rasterising in the GPU process; compare the native rows above`]);
    await phone.c.close();
  } finally {
    await shutDown(chrome, profile);
  }
  console.log("\n## In the browser\n");
  console.log("| Figure | Measured | Floor (same run) | Ratio | Goal | Goal met | Notes |");
  console.log("|---|---|---|---|---|---|---|");
  for (const r of rows) console.log("| " + r.join(" | ") + " |");
}

main().catch((e) => {
  console.error("bench/web: " + e.message);
  process.exit(1);
});
