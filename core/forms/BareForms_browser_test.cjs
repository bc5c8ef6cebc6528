// The bare list and edit forms in chromium: open a row, edit and save it,
// fill its lookup through the picker, go back to the list and see the change.
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const assert = require("assert");

const { chromium } = require(path.join(process.env.KVR_WEB_DIR, "node_modules", "playwright-core"));
const artifacts = process.env.KVR_ARTIFACTS || path.join(process.cwd(), "artifacts");
fs.mkdirSync(artifacts, { recursive: true });

function findChromium() {
  if (process.env.KVR_CHROMIUM) return process.env.KVR_CHROMIUM;
  for (const p of ["/usr/bin/chromium", "/usr/bin/chromium-browser"]) if (fs.existsSync(p)) return p;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
}

function startServer() {
  return new Promise((resolve, reject) => {
    const proc = spawn(process.env.KVR_SERVER, [process.env.KVR_WWW], { stdio: ["pipe", "pipe", "inherit"] });
    let out = "";
    proc.stdout.on("data", (d) => {
      out += d.toString();
      const m = out.match(/PORT (\d+)/);
      if (m) resolve({ proc, port: Number(m[1]) });
    });
    proc.on("exit", (code) => reject(new Error("server ended with " + code)));
    setTimeout(() => reject(new Error("server did not start")), 20000);
  });
}

async function main() {
  const { proc, port } = await startServer();
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  const browser = await chromium.launch({ executablePath: findChromium(), args, headless: true });
  const failed = [];
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => failed.push("page error: " + e.message));
    const form = (name) => page.waitForSelector(`#kvr-form[data-form='${name}']`);
    const value = (id) => page.$eval(id, (el) => el.value);

    await page.goto(`http://127.0.0.1:${port}/Sarvik/FrontEnd/`);
    await form("frmTestItemsQuery");
    await page.click("#gridDataQuery tr[data-key='i1']");
    await page.waitForSelector("#gridDataQuery tr[data-key='i1'].table-active");
    await page.click("#btnOpen");
    await form("frmTestItemsEdit");
    assert.strictEqual(await value("#edtCode"), "A1");
    assert.strictEqual(await value("#edtGroupDescription"), "Tools");

    await page.fill("#edtDescription", "Martillo grande");
    await page.click("#btnPost");
    await page.waitForSelector(".kvr-note[data-kind='success']");

    await page.click("#btnGroup");
    await form("frmTestGroupsQuery");
    await page.click("#gridDataQuery tr[data-key='B2']");
    await page.waitForSelector("#gridDataQuery tr[data-key='B2'].table-active");
    await page.click("#btnSelect");
    await form("frmTestItemsEdit");
    assert.strictEqual(await value("#edtGroupId"), "B2");
    assert.strictEqual(await value("#edtGroupDescription"), "Parts");
    assert.strictEqual(await value("#edtDescription"), "Martillo grande");
    await page.click("#btnPost");

    await page.click("#btnBack");
    await form("frmTestItemsQuery");
    const cell = await page.textContent("#gridDataQuery tr[data-key='i1'] td:nth-child(2)");
    assert.strictEqual(cell, "Martillo grande");
    await page.screenshot({ path: path.join(artifacts, "bareforms.png"), fullPage: true });
    assert.deepStrictEqual(failed, [], "page errors");
    console.log("bare forms browser test passed");
  } finally {
    await browser.close();
    proc.stdin.end();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
