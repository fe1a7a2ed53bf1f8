// The game's UI for a screen reader: the game sends the current screen's buttons, texts and
// text fields whenever they change (engine/platform/web/AccessibleTree.h, as `uiTree`); each is
// mirrored here as a real element laid over the control the canvas draws: a button as a
// button (pressing it clicks the game's button), a text as a paragraph that reads its changes
// out politely, a text field as a button that opens the game's field for typing.
"use strict";

(function () {
  const page = window.getawayPage;
  const root = document.getElementById("ui-tree");
  const entry = document.getElementById("text-entry");
  if (!page || !root) return;

  let tree = { version: 0, scene: "", items: [] };
  let scene = null;
  const byKey = new Map();  // the element of each object, kept while it stays on screen

  function press(id) {
    const M = window.Module;
    if (!M || typeof M._getaway_press_mirrored !== "function") return false;
    return M._getaway_press_mirrored(tree.version, id) !== 0;
  }

  function make(item) {
    if (item.role === "text") {
      const p = document.createElement("p");
      // Status texts (the level, messages) change in place: a reader hears the new text.
      p.setAttribute("aria-live", "polite");
      return p;
    }
    const b = document.createElement("button");
    b.type = "button";
    b.addEventListener("click", () => {
      const id = Number(b.dataset.id);
      press(id);
    });
    return b;
  }

  function fill(el, item) {
    const text = item.role === "field" ? item.name + ": " + (item.value || "") : item.name;
    if (el.textContent !== text) el.textContent = text;
    el.dataset.id = String(item.id);
    el.dataset.role = item.role;
    el.dataset.object = item.object;
    if (item.role !== "text") {
      el.disabled = !!item.disabled;
      if (item.role === "field") el.setAttribute("aria-haspopup", "dialog");
    }
    const [x, y, w, h] = item.rect;
    el.style.left = x + "px";
    el.style.top = y + "px";
    el.style.width = w + "px";
    el.style.height = h + "px";
  }

  page.uiTree = function (json) {
    let next;
    try {
      next = JSON.parse(json);
    } catch (e) {
      console.warn("getaway: an unreadable UI tree (" + e.message + ")");
      return;
    }
    if (next.scene !== scene) {
      // A new screen starts a new tree: nothing of the old one is read out as a change.
      byKey.clear();
      root.textContent = "";
      scene = next.scene;
    }
    tree = next;
    const kept = new Set();
    let before = root.firstChild;
    for (const item of next.items) {
      const key = item.role + ":" + item.key;
      let el = byKey.get(key);
      if (!el) {
        el = make(item);
        byKey.set(key, el);
      }
      fill(el, item);
      kept.add(key);
      if (el !== before) root.insertBefore(el, before);
      else before = before.nextSibling;
      if (item.role === "field") entry.setAttribute("aria-label", item.name);
    }
    for (const [key, el] of byKey) {
      if (!kept.has(key)) {
        el.remove();
        byKey.delete(key);
      }
    }
  };

  /// For tests: the mirrored items as a reader meets them, in order.
  page.readTree = () =>
    Array.from(root.children).map((el) => ({ role: el.dataset.role, object: el.dataset.object, text: el.textContent, disabled: !!el.disabled }));
  /// For tests: clicks the mirrored button of the game's object `name`; false when there is none.
  page.pressInTree = function (name) {
    const el = Array.from(root.querySelectorAll("button")).find((b) => b.dataset.object === name && !b.disabled);
    if (!el) return false;
    el.click();
    return true;
  };
})();
