// The revaluations in chromium, as the plain demo user: the demo revaluation
// listed and opened with its result lines, a new one numbered at once with
// its type, its period and accounts saved. (The exchange-difference
// requests' menu row is hidden in the menu tree; their forms are tried
// headless.) Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest, formShown } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const answered = (page) => page.waitForResponse((r) => r.url().includes("$/event"));
const form = (page, name) => formShown(page, name);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;
const keyed = (key) => `#menuMain a.kvr-menu-link[hx-vals*='"p":"${key}"']`;

async function click(page, selector) {
  await Promise.all([answered(page), page.click(selector)]);
}

async function show(page, tabs, caption) {
  if (await page.$(tab(tabs, caption) + ".active")) return;
  await click(page, tab(tabs, caption));
}

async function signIn(page, base, account, password) {
  await page.goto(base);
  await form(page, "frmLogin");
  await page.fill("#ediLoginName", account);
  await page.fill("#ediPass", password);
  await page.click("#btnLogin");
  await page.waitForSelector("#kvr-form[data-form='frmMainMenu'], #kvr-form[data-form='frmEntitiesQuerySelect']");
  if (await page.$("#kvr-form[data-form='frmEntitiesQuerySelect']")) {
    await click(page, "#gridDataQuery tr[data-key='ent0000001:cmp0000001']");
    await page.click("[id='gridDataQuery.btn.select']");
  }
  await form(page, "frmMainMenu");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // A new revaluation takes the company's next number at once.
  await click(page, keyed("frmGLAccountExchangeRateQuery"));
  await form(page, "frmGLAccountExchangeRateQuery");
  await click(page, "#gridDataQuery tr[data-key='grv0009001']");
  await shot(page, "ledger-revaluations");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmGLAccountExchangeRateEdit");
  assert.strictEqual(await page.inputValue("#txtNumber"), "1");
  await show(page, "tabsPager", "Detalle");
  assert.strictEqual(await page.locator("#gridDetail tbody tr[data-key]").count(), 2);
  await shot(page, "ledger-revaluation-detail");
  await click(page, "#btnToolBarBack");
  await form(page, "frmGLAccountExchangeRateQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmGLAccountExchangeRateEdit");
  assert.strictEqual(await page.inputValue("#txtType_Code"), "RV");
  assert.strictEqual(await page.inputValue("#txtNumber"), "2");
  await page.fill("#ediYear", "2030");
  await page.fill("#ediMonth", "4");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Guardado')");
  await shot(page, "ledger-revaluation-new");
  await click(page, "#btnToolBarBack");
  await form(page, "frmGLAccountExchangeRateQuery");
  assert.strictEqual(await page.locator("#gridDataQuery tbody tr[data-key]").count(), 2);
  await context.close();
  if (!failed.length) console.log("ok");
});
