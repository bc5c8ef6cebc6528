// Drives the test form in chromium: type, click, see the update, upload a
// file and download it back, answer a confirmation, page and sort the grid, run a
// timer, take a screenshot; fails on any failed image or asset request.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");

const { artifacts, brokenImages, runBrowserTest } = require(path.join(__dirname, "support.cjs"));

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  page.on("requestfailed", (r) => failed.push(r.url() + " " + (r.failure() || {}).errorText));
  page.on("response", (r) => {
    const t = r.request().resourceType();
    if (r.status() >= 400 && ["image", "stylesheet", "script", "font"].includes(t)) failed.push(r.url() + " " + r.status());
  });
  page.on("pageerror", (e) => failed.push("page error: " + e.message));

  await page.goto(base);
  await page.waitForSelector("#kvr-form[data-form='frmDemo']");

  // Type, click, see the update morphed in place.
  await page.fill("#edtName", "Ana <b>");
  const before = await page.$("#grpData");
  await page.click("#btnGreet");
  await page.waitForFunction(() => document.querySelector("#lblGreeting").textContent === "Hola, Ana <b>");
  assert.ok(await before.evaluate((el) => el.isConnected), "the form was morphed, not replaced");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  // The control's next notice takes the place of the first; a notice of
  // another source (the server's, for a failed handler) stacks beside it.
  await page.click("#btnBoom");
  await page.waitForSelector(".kvr-note[data-kind='error']");
  // The first notice is still in sight until the answer comes: wait for it to
  // go, not only for the count.
  const first = await page.$(".kvr-note[data-source='frmDemo.ntfMain']");
  await page.click("#btnGreet");
  await page.waitForFunction((old) => (!old || !old.isConnected) && document.querySelectorAll(".kvr-note").length === 2 &&
    document.querySelectorAll(".kvr-note[data-source='frmDemo.ntfMain']").length === 1, first);
  assert.strictEqual(await page.locator("#kvr-notify .kvr-note").last().getAttribute("data-source"), "frmDemo.ntfMain",
    "the newer notice of the control, after the server's");
  await page.evaluate(() => document.querySelectorAll("#kvr-notify .kvr-note").forEach((n) => n.remove()));

  // Upload a file, then download it back.
  const content = "línea uno\nlínea dos\n";
  await page.setInputFiles("[id='uplFile.$file']", { name: "nota.txt", mimeType: "text/plain", buffer: Buffer.from(content) });
  await page.waitForFunction(() => document.querySelector("#lblUpload").textContent === "Recibido: nota.txt");
  await page.waitForFunction(() => document.querySelector("[id='uplFile.$file']").files.length === 0);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btnDownload")]);
  assert.strictEqual(download.suggestedFilename(), "nota.txt");
  const saved = path.join(artifacts, "downloaded.txt");
  await download.saveAs(saved);
  assert.strictEqual(fs.readFileSync(saved, "utf8"), content);

  // A confirmation: cancel, then accept.
  await page.click("#btnDelete");
  await page.click("#kvr-dialog-cancel");
  await page.waitForFunction(() => document.querySelector("#lblStatus").textContent === "Cancelado");
  assert.strictEqual(await page.$("#kvr-dialog-ok"), null, "the dialog closed");
  await page.click("#btnDelete");
  await page.click("#kvr-dialog-ok");
  await page.waitForFunction(() => document.querySelector("#lblStatus").textContent === "Borrado");

  // The grid: next page, choose a row; markup in data stays text.
  await page.click("#gridItems .kvr-pager button:has(.bi-chevron-double-right)");
  await page.waitForSelector("#gridItems tr[data-key='idx']");
  const cell = await page.textContent("#gridItems tr[data-key='idx'] td:nth-child(2)");
  assert.strictEqual(cell, "<script>alert('x')</script>");
  await page.click("#gridItems tr[data-key='id42']");
  await page.waitForFunction(() => document.querySelector("#lblStatus").textContent === "Fila id42");

  // A one-shot browser timer.
  await page.click("#btnTimer");
  await page.waitForFunction(() => document.querySelector("#lblStatus").textContent === "Tic");

  // Sort: a header click sorts by that column alone, Shift+click adds the
  // next column (and opens no window).
  await page.click("#gridItems button.kvr-sort:has-text('Código')");
  await page.waitForSelector("#gridItems th[aria-sort='ascending'] button.kvr-sort:has-text('Código') .bi-caret-up-fill");
  await page.click("#gridItems button.kvr-sort:has-text('Descripción')", { modifiers: ["Shift"] });
  await page.waitForFunction(() => document.querySelectorAll("#gridItems button.kvr-sort sup").length === 2);
  assert.strictEqual(page.context().pages().length, 1, "Shift+click opened no window");

  // A refused event shows an error, the page lives on.
  await page.evaluate(() => document.querySelector("input[name='token']").value = "forged");
  await page.click("#btnGreet");
  await page.waitForSelector(".kvr-note[data-kind='error']");

  assert.deepStrictEqual(await brokenImages(page), [], "broken images");
  await page.screenshot({ path: path.join(artifacts, "frmDemo.png"), fullPage: true });
  assert.deepStrictEqual(failed, [], "failed requests");
  console.log("browser test passed; screenshot in " + artifacts);
});
