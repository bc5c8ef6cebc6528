// The wage types in chromium, as a new user meets them: the plain demo user
// signs in, opens "Conceptos de Nómina" from the menu, finds the demo wage
// types, adds one whose formula is typed with a comma for the decimal
// point, reads the error that says so and where, mends the formula and
// saves; the list then shows it. Screenshots of each step go to
// KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest, formShown } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const form = (page, name) => formShown(page, name);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

// A click whose event the server has answered.
async function click(page, selector) {
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.click(selector)]);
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

const entry = (within, caption) =>
  `li.kvr-menu-group:has(> .kvr-menu-group-title:text-is('${within}')) a.kvr-menu-link:text-is('${caption}')`;

// The alert's text, a screenshot of it, then the alert closed with its OK
// button.
async function alertText(page, name) {
  await page.waitForSelector("#kvr-dialog-ok", { timeout: 10000 });
  const text = (await page.textContent("#kvr-dialog .card-body")).trim();
  await shot(page, name);
  await page.click("#kvr-dialog-ok");
  await page.waitForSelector("#kvr-dialog-ok", { state: "detached" });
  return text;
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // The demo company's wage types, incomes first.
  await click(page, entry("Catálogos de Nómina", "Conceptos de Nómina"));
  await form(page, "frmPayrollWageTypesQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='pwt0000001']");
  const codes = await page.$$eval("#gridDataQuery tbody tr[data-key]", (rows) => rows.map((r) => r.dataset.key));
  assert.ok(codes.length >= 7, "the demo wage types: " + codes.join(","));
  await shot(page, "payroll-wage-types");

  // A new wage type, its formula typed with a decimal comma.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmPayrollWageTypesEdit");
  await page.selectOption("#cboIDT", "IG");
  await page.fill("#ediCode", "P038");
  await page.fill("#ediDescription", "Bono de puntualidad");
  await page.fill("#ediType", "038");
  await page.fill("#ediAmount_Formula", "DP*SP*0,1");
  await page.waitForSelector("#memHelp");
  assert.match(await page.inputValue("#memHelp"), /ISR2018Q\(importe a calcular\)/);
  await click(page, "#btnToolBarPost");
  const error = await alertText(page, "payroll-formula-error");
  assert.strictEqual(error,
    "Error: Fórmula no válida (Amount_Formula de P038), posición 8: carácter no permitido «,» " +
    "(el separador decimal es el punto)");
  assert.strictEqual(await page.inputValue("#ediAmount_Formula"), "DP*SP*0,1", "the typed text stays");

  // Mended, it saves.
  await page.fill("#ediAmount_Formula", "DP*SP*0.1");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  assert.strictEqual(await page.locator("#kvr-dialog-ok").count(), 0, "no alert");
  await shot(page, "payroll-formula-saved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmPayrollWageTypesQuery");
  await page.waitForSelector("#gridDataQuery td:text-is('Bono de puntualidad')");
  await shot(page, "payroll-wage-types-after");
  await context.close();
});
