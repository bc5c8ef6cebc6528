// The bare list and edit forms in chromium: open a row, edit and save it,
// fill its lookup through the picker, go back to the list and see the change.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, runBrowserTest, formShown } = require(path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));

runBrowserTest(async ({ browser, base, failed }) => {
  const page = await browser.newPage();
  page.on("pageerror", (e) => failed.push("page error: " + e.message));
  const form = (name) => formShown(page, name);
  const value = (id) => page.$eval(id, (el) => el.value);

  await page.goto(base);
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
});
