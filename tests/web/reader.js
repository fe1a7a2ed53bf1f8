// The browser build as a screen reader meets it: the page's mirror of the game's UI
// (web/page/ui-tree.js) read and pressed through the DOM alone, no touch on the canvas: the
// level's own gestures (drawing the path, sending the runner) are buttons of the mirror too.
//   the page before any script (its splash, zoom allowed, the text field labelled) -> consent
//   pressed through the mirror -> the menu's buttons and texts -> the name popup (the menu
//   under it is out of the mirror) -> the leaderboard popup -> PLAY -> the level won by its
//   buttons (the path along the hint route, the runner sent) -> the
//   win screen's texts and its button to the next level -> "Level 2".
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { sleep, log, launch, shutDown, openPhone } = require("./phone");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];

function check(ok, what) {
  if (!ok) throw new Error(what);
  log("ok: " + what);
}

const read = (phone) => phone.eval("window.getawayPage.readTree()");
const describe = (tree) => tree.map((i) => `${i.role} "${i.text}"`).join(", ");

/** Waits until the mirror has a button for the object `name` and clicks it through the DOM. */
async function press(phone, name, seconds = 10) {
  await phone.until(`the mirrored ${name}`, `window.getawayPage.readTree().some((i) => i.object === ${JSON.stringify(name)} && !i.disabled)`, seconds);
  await sleep(300);  // a popup's entrance: the button is there before it has grown to its size
  check(await phone.eval(`window.getawayPage.pressInTree(${JSON.stringify(name)})`), `${name} pressed through the mirror`);
}

/** The mirror once it holds every one of `texts` (as [role, text]); fails naming what is missing. */
async function expectTree(phone, where, texts, seconds = 10) {
  const want = JSON.stringify(texts);
  await phone
    .until(`${where} in the mirror`, `(() => { const t = window.getawayPage.readTree();
      return ${want}.every(([r, x]) => t.some((i) => i.role === r && i.text === x)); })()`, seconds)
    .catch(async (e) => {
      throw new Error(`${e.message}; the mirror holds: ${describe(await read(phone))}`);
    });
  const tree = await read(phone);
  log(`${where}: ${describe(tree)}`);
  check(true, `the mirror lists ${where}: ${texts.map(([, x]) => x).join(", ")}`);
  return tree;
}

/** The mirror once it holds, for each [role, object], an item of that object with a text. */
async function expectObjects(phone, where, objects, seconds = 10) {
  const want = JSON.stringify(objects);
  await phone
    .until(`${where} in the mirror`, `(() => { const t = window.getawayPage.readTree();
      return ${want}.every(([r, o]) => t.some((i) => i.role === r && i.object === o && i.text.trim().length > 0)); })()`, seconds)
    .catch(async (e) => {
      throw new Error(`${e.message}; the mirror holds: ${describe(await read(phone))}`);
    });
  const tree = await read(phone);
  log(`${where}: ${describe(tree)}`);
  check(true, `the mirror lists ${where} with their texts: ${objects.map(([, o]) => o).join(", ")}`);
  return tree;
}

async function readThrough(port, url) {
  const phone = await openPhone(port, 1);
  try {
    // What the page paints before any of its scripts run.
    await phone.c.Emulation.setScriptExecutionDisabled({ value: true });
    await phone.open(url + "?seed=7");
    await sleep(800);
    const still = await phone.screenshot(path.join(args.out, "page_before_script.png"));
    log(`the page before any script: ${still.colours} colours, spread ${still.spread.toFixed(1)}`);
    const html = await phone.eval("document.documentElement.outerHTML");
    check(still.colours > 20 && still.spread > 10 && /<h1 id="title">Getaway<\/h1>/.test(html), "the page paints its splash (the title, the bar) before any script");
    await phone.c.Emulation.setScriptExecutionDisabled({ value: false });
    check(!/user-scalable=no|maximum-scale=1[^0-9]/.test(html), "the viewport lets the page be zoomed");
    check(/id="text-entry"[^>]*aria-label="[^"]+"/.test(html), "the hidden text field has a label");
    check(/id="canvas"[^>]*role="[^"]+"[^>]*aria-label="[^"]+"/.test(html), "the canvas has a role and a label");

    await phone.open(url + "?trace&seed=7");
    await phone.untilScene("GDPR", 60);
    // The consent's wording is its own business: its controls are found by their objects.
    await expectObjects(phone, "the consent screen", [["text", "Headline"], ["text", "MainText"], ["button", "YesButton"],
      ["button", "NoButton"], ["button", "PrivacyLink"]]);
    await press(phone, "YesButton");
    await expectObjects(phone, "the consent's thanks", [["text", "Headline"], ["button", "YesContinueButton"]]);
    await press(phone, "YesContinueButton");

    await phone.untilScene("Menu", 30);
    const menu = await expectTree(phone, "the menu", [["text", "LEVEL : 1"], ["text", "Getaway"], ["button", "EDIT"], ["button", "PLAY"],
      ["button", "LEADERBOARD"], ["button", "RATE"], ["button", "MORE GAMES"], ["button", "SHARE"], ["button", "SETTINGS"]], 20);
    const name = await phone.eval("window.getawayPage.readTree().find((i) => i.object === 'NameText')");
    check(name && name.text.length > 0, `the player's name is read out ("${name && name.text}")`);
    check(menu.findIndex((i) => i.text === "PLAY") < menu.findIndex((i) => i.text === "LEADERBOARD"), "the mirror reads the menu top to bottom");

    await press(phone, "ChangeNameButton");
    const popup = await expectTree(phone, "the name popup", [["text", "Change name"], ["button", "OK"], ["button", "Name close"]]);
    check(popup.some((i) => i.role === "field"), "the name popup's field is in the mirror");
    check(!popup.some((i) => i.text === "PLAY"), "the menu under the name popup is out of the mirror");
    await press(phone, "NameCloseButton");
    await expectTree(phone, "the menu again", [["button", "PLAY"]]);

    await press(phone, "RankButton");
    const board = await expectTree(phone, "the leaderboard popup", [["text", "LEADERBOARD"], ["text", "NAME"], ["text", "PROGRESS"], ["button", "Rank close"]]);
    check(!board.some((i) => i.text === "PLAY"), "the menu under the leaderboard popup is out of the mirror");
    await press(phone, "RankCloseButton");

    await phone.until("the levels", "!window.getawayPage.assetsPending && window.getawayPage.playRequested", 20);
    await press(phone, "StartButton");
    await phone.untilScene("Game", 30);
    const level = await expectTree(phone, "the level", [["text", "Level 1"], ["button", "Draw the path along the hint route"]], 20);
    check(!level.some((i) => i.object === "SendRunnerGesture"), "no runner to send before a path is drawn");
    // The level's own gestures, through their buttons in the mirror: the path along the hint
    // route, then the press that sends the runner.
    await press(phone, "DrawPathGesture");
    await expectTree(phone, "the level with its path", [["button", "Send the next runner"]], 20);
    check(!(await read(phone)).some((i) => i.object === "DrawPathGesture"), "the path's button goes once the path is drawn");
    await press(phone, "SendRunnerGesture");

    await phone.untilScene("GameWin", 40);
    const win = await expectTree(phone, "the win screen", [["text", "Escaped!"], ["text", "NEXT LEVEL"], ["text", "2"]], 20);
    const next = win.find((i) => i.role === "button");
    check(next !== undefined, `the win screen has a button to go on ("${next && next.text}")`);
    await press(phone, next.object);
    await phone.untilScene("Game", 30);
    await expectTree(phone, "the next level", [["text", "Level 2"]], 20);

    const errors = await phone.eval("window.getawayPage.errors");
    check(errors.length === 0, "the game reported no error" + (errors.length ? ": " + errors.join(" | ") : ""));
    check(phone.problems.length === 0, "the console shows no error" + (phone.problems.length ? ": " + phone.problems.join(" | ") : ""));
  } finally {
    await phone.c.close();
  }
}

async function main() {
  fs.mkdirSync(args.out, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "getaway-chromium-"));
  const { chrome, port } = await launch(args.chromium, profile);
  let code = 0;
  try {
    await readThrough(port, args.url);
    log("passed: the reader's way through");
  } catch (e) {
    console.error(`[web] FAILED: ${e.message}`);
    code = 1;
  } finally {
    await shutDown(chrome, profile);
  }
  process.exit(code);
}

main();
