// Headless Chromium driven over the DevTools protocol as a phone: 390 x 844 CSS pixels, touch
// emulation, every input a touch. Shared by the play-through test and the browser benchmark.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const CDP = require("chrome-remote-interface");
const { pngStats } = require("./png");

const WIDTH = 390, HEIGHT = 844;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const started = Date.now();
function log(line) {
  console.log(`[web ${((Date.now() - started) / 1000).toFixed(1)} s] ${line}`);
}

function launch(chromium, profile) {
  const chrome = spawn(chromium, [
    "--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
    "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1", `--user-data-dir=${profile}`,
    "--no-first-run", "--no-default-browser-check", "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows", "--autoplay-policy=user-gesture-required",
    `--window-size=${WIDTH},${HEIGHT}`, "about:blank",
  ], { stdio: ["ignore", "ignore", "pipe"] });
  return new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("chromium did not start: " + text.slice(-2000))), 30000);
    chrome.stderr.on("data", (d) => {
      text += d;
      const m = /DevTools listening on ws:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve({ chrome, port: Number(m[1]) });
      }
    });
    chrome.on("exit", (code) => reject(new Error(`chromium exited (${code}): ${text.slice(-2000)}`)));
  });
}

class Phone {
  constructor(client) {
    this.c = client;
    this.problems = [];
  }

  /** `size`: the viewport in CSS pixels, the phone's own (390 x 844) unless given (one held sideways). */
  async setUp(scale, size) {
    this.size = size || { width: WIDTH, height: HEIGHT };
    const { Page, Runtime, Log, Emulation } = this.c;
    Runtime.consoleAPICalled((e) => {
      const text = e.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
      if (e.type === "error" || e.type === "assert") this.problems.push("console." + e.type + ": " + text);
    });
    Runtime.exceptionThrown((e) => this.problems.push("exception: " + (e.exceptionDetails.exception?.description || e.exceptionDetails.text)));
    Log.entryAdded(({ entry }) => {
      if (entry.level === "error") this.problems.push(`log (${entry.source}): ${entry.text} ${entry.url || ""}`);
    });
    await Promise.all([Page.enable(), Runtime.enable(), Log.enable()]);
    await this.viewport(scale);
  }

  async viewport(scale) {
    const { Emulation } = this.c;
    const { width, height } = this.size || { width: WIDTH, height: HEIGHT };
    await Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: scale, mobile: true });
    await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  }

  async eval(expression) {
    const r = await this.c.Runtime.evaluate({ expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  async open(url) {
    await this.c.Page.navigate({ url });
  }

  async until(what, expression, seconds) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      let v = null;
      try {
        v = await this.eval(expression);
      } catch (e) {
        // the page is still loading
      }
      if (v) return v;
      if (Date.now() > end) {
        const scene = await this.eval("window.getawayPage && window.getawayPage.scenes.map(s => s.name).join(' > ')").catch(() => "?");
        throw new Error(`timed out after ${seconds} s waiting for ${what} (scenes so far: ${scene}; problems: ${this.problems.join(" | ")})`);
      }
      await sleep(50);
    }
  }

  untilScene(name, seconds) {
    return this.until(`scene ${name}`, `window.getawayPage && window.getawayPage.scene && window.Module && window.Module.calledRun && window.getawayPage.scene() === ${JSON.stringify(name)}`, seconds);
  }

  /** The last text the trace reports for the object `name`. */
  lastText(name) {
    return this.eval(`(() => { let t = null; for (const r of window.getawayPage.traceRecords) { const j = JSON.parse(r);
      if (j.kind === "text" && j.object === ${JSON.stringify(name)}) t = j.text; } return t; })()`);
  }

  async touch(type, points) {
    await this.c.Input.dispatchTouchEvent({
      type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1 })),
    });
  }

  async key(name) {
    const codes = { Backspace: 8, Enter: 13 };
    for (const type of ["rawKeyDown", "keyUp"])
      await this.c.Input.dispatchKeyEvent({ type, key: name, code: name, windowsVirtualKeyCode: codes[name], nativeVirtualKeyCode: codes[name] });
    await sleep(20);
  }

  async tapAt(p) {
    await this.touch("touchStart", [p]);
    await sleep(60);
    await this.touch("touchEnd", []);
    await sleep(60);
  }

  async tap(name, seconds = 10) {
    const at = await this.until(`control ${name}`, `window.getawayPage.locate(${JSON.stringify(name)})`, seconds);
    log(`tap ${name} at (${at.x.toFixed(0)}, ${at.y.toFixed(0)})`);
    await this.tapAt(at);
  }

  project(x, y, z) {
    return this.eval(`window.getawayPage.project(${x}, ${y}, ${z})`);
  }

  async drag(worldPoints, steps) {
    const pts = [];
    for (const w of worldPoints) {
      const p = await this.project(...w);
      if (!p) throw new Error(`the world point ${w} is not on screen`);
      pts.push(p);
    }
    log(`drag through ${pts.map((p) => `(${p.x.toFixed(0)}, ${p.y.toFixed(0)})`).join(" ")}`);
    await this.touch("touchStart", [pts[0]]);
    await sleep(40);
    for (let i = 0; i + 1 < pts.length; ++i)
      for (let s = 1; s <= steps; ++s) {
        const f = s / steps;
        await this.touch("touchMove", [{ x: pts[i].x + (pts[i + 1].x - pts[i].x) * f, y: pts[i].y + (pts[i + 1].y - pts[i].y) * f }]);
        await sleep(25);
      }
    await this.touch("touchEnd", []);
  }

  async screenshot(file) {
    const { data } = await this.c.Page.captureScreenshot({ format: "png" });
    const png = Buffer.from(data, "base64");
    fs.writeFileSync(file, png);
    return pngStats(png);
  }
}

/** A new tab as a phone; `scale` is the device pixel ratio. */
/// Ends the browser `launch` started and removes its profile folder.
async function shutDown(chrome, profile) {
  chrome.kill("SIGTERM");
  await sleep(300);
  // Chromium may still be writing its profile as it exits: removing it is retried, never fatal.
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (e) {
    console.warn(`could not remove ${profile}: ${e.message}`);
  }
}

async function openPhone(port, scale, size) {
  const target = await CDP.New({ port, url: "about:blank" });
  const client = await CDP({ port, target });
  const phone = new Phone(client);
  await phone.setUp(scale, size);
  return phone;
}

module.exports = { WIDTH, HEIGHT, sleep, log, launch, shutDown, Phone, openPhone };
