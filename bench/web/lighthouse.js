// Sums up bench/web/lighthouse's reports: per page (the game, the empty page) the median of each
// figure over the runs, with its spread (lowest to highest).
"use strict";
const fs = require("fs");
const path = require("path");

// With a third argument, the same summary also goes into that Markdown file (docs/web-lighthouse.md).
const [folder, runs, doc] = process.argv.slice(2);
const out = [];
const say = (line) => {
  console.log(line);
  out.push(line);
};
const figures = [
  ["performance", (r) => r.categories.performance.score * 100, ""],
  ["accessibility", (r) => r.categories.accessibility.score * 100, ""],
  ["best practices", (r) => r.categories["best-practices"].score * 100, ""],
  ["first contentful paint", (r) => r.audits["first-contentful-paint"].numericValue, " ms"],
  ["largest contentful paint", (r) => r.audits["largest-contentful-paint"].numericValue, " ms"],
  ["total blocking time", (r) => r.audits["total-blocking-time"].numericValue, " ms"],
  ["time to interactive", (r) => r.audits.interactive.numericValue, " ms"],
  ["speed index", (r) => r.audits["speed-index"].numericValue, " ms"],
  ["bytes on the wire", (r) => r.audits["total-byte-weight"].numericValue / 1024, " KB"],
];
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

let failed = false;
for (const page of ["game", "floor"]) {
  const reports = [];
  for (let i = 1; i <= Number(runs); ++i) {
    const file = path.join(folder, `${page}-${i}.json`);
    try {
      reports.push(JSON.parse(fs.readFileSync(file, "utf8")));
    } catch (e) {
      failed = true;
    }
  }
  say(`${page === "game" ? "the game" : "the empty SDL2 + WebGL2 page"}: ${reports.length} of ${runs} runs`);
  for (const [name, read, unit] of figures) {
    const values = reports.map((r) => {
      try {
        return read(r);
      } catch (e) {
        return NaN;
      }
    }).filter((v) => Number.isFinite(v));
    if (!values.length) continue;
    const spread = `${Math.round(Math.min(...values))}-${Math.round(Math.max(...values))}`;
    say(`  ${name.padEnd(26)} ${String(Math.round(median(values))).padStart(6)}${unit}  (${spread})`);
  }
  const lcp = reports.map((r) => r.audits["largest-contentful-paint-element"]?.details?.items?.[0]?.items?.[0]?.node?.snippet).filter(Boolean);
  if (lcp.length) say(`  largest contentful paint element: ${lcp[0]}`);
  const failing = new Set();
  for (const r of reports)
    for (const c of ["accessibility", "best-practices"])
      for (const ref of r.categories[c].auditRefs)
        if (ref.weight > 0 && r.audits[ref.id].score !== null && r.audits[ref.id].score < 1) failing.add(ref.id);
  if (failing.size) say(`  failing audits: ${[...failing].join(", ")}`);
}
if (doc) {
  const r0 = (() => {
    try {
      return JSON.parse(fs.readFileSync(path.join(folder, "game-1.json"), "utf8"));
    } catch (e) {
      return null;
    }
  })();
  const head = [
    "# Lighthouse on the browser build",
    "",
    "Written by `bench/web/lighthouse --doc` (do not edit by hand): Lighthouse " + (r0 ? r0.lighthouseVersion : "?") +
      " from npm, Debian's headless Chromium " + (r0 ? r0.environment.hostUserAgent.replace(/.*Chrome\/([0-9.]+).*/, "$1") : "?") +
      " with software WebGL2 (SwiftShader), default mobile settings (simulated slow 4G, 4x CPU slowdown), the",
    "page served from 127.0.0.1 by `web/serve.py` (brotli), each run on an origin of its own. Medians of " + runs +
      " runs, the spread (lowest-highest) in brackets; the game's runs alternate with the empty SDL2 + WebGL2 page's.",
    "Measured " + new Date().toISOString().slice(0, 16).replace("T", " ") + " UTC, on a machine other builds were sharing.",
    "",
    "```",
  ];
  fs.writeFileSync(doc, head.concat(out, ["```", ""]).join("\n"));
}
process.exit(failed ? 1 : 0);
