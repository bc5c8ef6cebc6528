// What the browser tests share: Debian's chromium through playwright-core
// (pinned in web/), a test server started on a free port, the artifacts
// folder, and a watch on the page's asset requests.
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const { chromium } = require(path.join(process.env.KVR_WEB_DIR, "node_modules", "playwright-core"));
const artifacts = process.env.KVR_ARTIFACTS || path.join(process.cwd(), "artifacts");
fs.mkdirSync(artifacts, { recursive: true });

function findChromium() {
  if (process.env.KVR_CHROMIUM) return process.env.KVR_CHROMIUM;
  for (const p of ["/usr/bin/chromium", "/usr/bin/chromium-browser"]) if (fs.existsSync(p)) return p;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
}

// Starts KVR_SERVER with the www folder; resolves once it prints its port.
function startServer() {
  return new Promise((resolve, reject) => {
    const proc = spawn(process.env.KVR_SERVER, [process.env.KVR_WWW], { stdio: ["pipe", "pipe", "inherit"] });
    let out = "";
    // KVR_SERVER_START_SECONDS: a longer wait on a machine loaded by others.
    const timer = setTimeout(() => reject(new Error("server did not start")),
      1000 * Number(process.env.KVR_SERVER_START_SECONDS || 60));
    proc.stdout.on("data", (d) => {
      out += d.toString();
      const m = out.match(/PORT (\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ proc, port: Number(m[1]) });
      }
    });
    proc.on("exit", (code) => reject(new Error("server ended with " + code)));
  });
}

function launchBrowser() {
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  return chromium.launch({ executablePath: findChromium(), args, headless: true });
}

// Records in `failed` every asset request (image, style sheet, script, font)
// that fails or answers with an error, and every script error of the page.
function watchAssets(page, failed) {
  const assets = ["image", "stylesheet", "script", "font"];
  page.on("requestfailed", (r) => {
    const why = (r.failure() || {}).errorText || "";
    // A request the browser dropped because the page moved on (a sign-in or
    // a company choice loads the next page) is no broken asset.
    if (why === "net::ERR_ABORTED") return;
    if (assets.includes(r.resourceType())) failed.push(r.url() + " " + why);
  });
  page.on("response", (r) => {
    if (r.status() >= 400 && assets.includes(r.request().resourceType())) failed.push(r.url() + " " + r.status());
  });
  page.on("pageerror", (e) => failed.push("page error: " + e.message));
}

// Records in `failed` everything the page's Content-Security-Policy refused
// (an inline script or style, eval, a foreign source): chromium says so on
// the console.
function watchPolicy(page, failed) {
  page.on("console", (m) => {
    const t = m.text();
    if (/Content Security Policy|Refused to (apply|execute|load|evaluate|connect|frame)/i.test(t))
      failed.push("CSP: " + t);
  });
}

// Resolves once htmx has wired every event control of the form in place. A
// form swapped in gets its handlers a moment after it shows; a change made
// in between (a choice picked at once, on a loaded machine) sends nothing.
function formWired(page) {
  return page.waitForFunction(() => {
    const form = document.querySelector("#kvr-form");
    return !!form && Array.from(form.querySelectorAll("[hx-post]")).every((e) => {
      const data = e["htmx-internal-data"];
      return !!data && data.initHash !== undefined;
    });
  });
}

// Resolves once no request of the page is in flight and its answer has been
// swapped in and settled: an answer received is not yet an answer drawn.
function settled(page) {
  return page.waitForFunction(() => !document.querySelector(".htmx-request, .htmx-swapping, .htmx-settling"));
}

// The form `name` in place and its controls wired.
async function formShown(page, name) {
  await page.waitForSelector(`#kvr-form[data-form='${name}']`);
  await formWired(page);
}

// Images of the page that did not load.
function brokenImages(page) {
  return page.$$eval("img", (imgs) => imgs.filter((i) => !i.complete || i.naturalWidth === 0).map((i) => i.src));
}

// A system started already (scripts/run's, say) instead of KVR_SERVER:
// KVR_BASE_URL is its address; `external` tells the body so.
function externalServer() {
  const base = process.env.KVR_BASE_URL;
  if (!base) return null;
  return { proc: { stdin: { end() {} } }, port: Number(new URL(base).port), base: base.endsWith("/") ? base : base + "/" };
}

// One run of a browser test: starts the server and chromium and hands them
// to `body` with the list of failures it may add to; answers that list.
async function runOnce(body) {
  const failed = [];
  try {
    const external = externalServer();
    const { proc, port } = external || await startServer();
    try {
      const browser = await launchBrowser();
      // Every page of every browser test is held to the pages' policy.
      const newPage = browser.newPage.bind(browser);
      browser.newPage = async (...args) => {
        const page = await newPage(...args);
        watchPolicy(page, failed);
        return page;
      };
      const newContext = browser.newContext.bind(browser);
      browser.newContext = async (...args) => {
        const context = await newContext(...args);
        context.on("page", (page) => watchPolicy(page, failed));
        return context;
      };
      try {
        await body({ browser, port, base: external ? external.base : `http://127.0.0.1:${port}/Sarvik/FrontEnd/`, failed,
          external: !!external });
      } finally {
        await browser.close();
      }
    } finally {
      proc.stdin.end();
    }
  } catch (e) {
    failed.timedOut = e && e.name === "TimeoutError";
    failed.push(e.stack || String(e));
  }
  return failed;
}

// Runs a browser test and ends the process with 1 when the body threw or
// anything was recorded. A wait that ran out (a machine loaded by the other
// tests of the run) is tried once more from the start, on a new server and
// browser, and says so; an assertion or any other failure is not.
async function runBrowserTest(body) {
  let failed = await runOnce(body);
  if (failed.length && failed.timedOut && failed.length === 1) {
    console.error("timed out, tried again from the start:\n" + failed[0]);
    failed = await runOnce(body);
  }
  if (failed.length) {
    console.error(failed.join("\n"));
    process.exit(1);
  }
}

// The entries of a ZIP archive (stored or deflated), as { name, data }.
function unzip(buf) {
  const end = buf.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  if (end < 0) throw new Error("not a ZIP archive");
  const out = [];
  for (let i = 0, p = buf.readUInt32LE(end + 16); i < buf.readUInt16LE(end + 10); i++) {
    const method = buf.readUInt16LE(p + 10), size = buf.readUInt32LE(p + 20);
    const nameLength = buf.readUInt16LE(p + 28), local = buf.readUInt32LE(p + 42);
    const start = local + 30 + buf.readUInt16LE(local + 26) + buf.readUInt16LE(local + 28);
    const raw = buf.subarray(start, start + size);
    const name = buf.toString("utf8", p + 46, p + 46 + nameLength);
    out.push({ name, data: method === 8 ? zlib.inflateRawSync(raw) : raw });
    p += 46 + nameLength + buf.readUInt16LE(p + 30) + buf.readUInt16LE(p + 32);
  }
  return out;
}

// The pickers, catalogue and apportionment buttons of the form as shown
// that do not sit on the row of the box they serve, at its right: one line
// each ("<button>: ..."), none when every one reads as one control with its
// box.
function buttonsApartFromBoxes(page) {
  return page.$$eval("#kvr-form button, #kvr-form a.btn", (buttons) => {
    const shown = (e) => {
      const r = e.getBoundingClientRect();
      return r.width > 0 && r.height > 0;
    };
    const apart = [];
    for (const b of buttons) {
      // The grids' and tool bars' own buttons serve no box.
      if (!shown(b) || b.closest(".kvr-grid, .kvr-toolbar, .kvr-bar-end, .kvr-bar-right")) continue;
      const hint = b.getAttribute("title") || "";
      const joined = b.parentElement.classList.contains("kvr-box-group");
      if (!joined && !/Catálogo|Buscar|Prorrat/.test(hint)) continue;
      // One drawn apart after a field serves that field's box; one that
      // heads its group serves the whole group.
      const before = b.previousElementSibling;
      if (!joined && !(before && before.matches(".kvr-field"))) continue;
      const box = joined ? b.parentElement.firstElementChild : before.lastElementChild;
      if (!box || box === b || !shown(box)) {
        apart.push(`${b.id} (${hint}): no box before it`);
        continue;
      }
      const r = b.getBoundingClientRect(), q = box.getBoundingClientRect();
      if (!(r.top < q.bottom - 1 && r.bottom > q.top + 1) || r.left < q.right - 2)
        apart.push(`${b.id} (${hint}): at ${Math.round(r.left)},${Math.round(r.top)}, its box ` +
                   `${box.id || box.className} at ${Math.round(q.left)},${Math.round(q.top)}-` +
                   `${Math.round(q.right)},${Math.round(q.bottom)}`);
    }
    return apart;
  });
}

module.exports = { artifacts, watchAssets, watchPolicy, brokenImages, formWired, formShown, settled, runBrowserTest, unzip,
  buttonsApartFromBoxes };
