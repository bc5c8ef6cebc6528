// A payroll run in chromium, as a new user meets it: the plain demo user
// opens "Recibos de Nómina", makes a new run, picks the demo preset and
// loads it, removes a receipt and adds its employee back, captures
// overtime hours on "Concepto", calculates that employee, then the whole
// run, and approves it; then opens "Finiquitos", makes a settlement, adds
// an employee and calculates the line. Screenshots of each step go to
// KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest, formShown, buttonsApartFromBoxes } =
  require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const form = (page, name) => formShown(page, name);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

// A click whose event the server has answered.
async function click(page, selector) {
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.click(selector)]);
}
// A tab chosen, unless it is the one shown.
async function tab(page, tabs, caption) {
  if (await page.$(`#${tabs} a.nav-link.active:text-is('${caption}')`)) return;
  await click(page, `#${tabs} a.nav-link:text-is('${caption}')`);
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

// The open dialog confirmed (or an alert closed) with its OK button.
async function ok(page) {
  await page.waitForSelector("#kvr-dialog-ok", { timeout: 10000 });
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#kvr-dialog-ok", { state: "detached" });
}

// A row of a list picked and taken back to the form that asked.
async function pick(page, list, key, back) {
  await form(page, list);
  await click(page, `#gridDataQuery tr[data-key='${key}']`);
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, back);
}

const receipts = (page) =>
  page.$$eval("#gridEmployees tbody tr[data-key]", (rows) => rows.map((r) => r.textContent));

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1100 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // A new run, numbered and stored at once; the demo preset picked and loaded.
  await click(page, "a.kvr-menu-link:text-is('Recibos de Nómina')");
  await form(page, "frmPayrollChecksQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmPayrollChecksEdit");
  assert.notStrictEqual(await page.inputValue("#txtNumber"), "", "the run has its number");
  // Its period, stored with the preset it loads: the calculation goes by it.
  await page.fill("#datDate_From", "2026-12-16");
  await page.fill("#datDate_To", "2026-12-31");
  await click(page, "#selectPreSet");
  await pick(page, "frmPayrollPreSetsQuery", "pps0000001", "frmPayrollChecksEdit");
  await click(page, "#btnLoadPreset");
  await ok(page);
  await page.waitForSelector(".kvr-note:has-text('Carga de nómina pre configurada terminada.')");
  await shot(page, "payroll-run-preset-loaded");
  // The magnifiers sit beside the boxes they fill.
  assert.deepStrictEqual(await buttonsApartFromBoxes(page), [], "run: buttons apart from their boxes");
  await tab(page, "tabsPager", "Lista de Recibos");
  await page.waitForSelector("#gridEmployees tbody tr[data-key]");
  const loaded = await receipts(page);
  assert.strictEqual(loaded.length, 5, "the preset's five employees: " + loaded.join(" / "));
  await shot(page, "payroll-run-receipts");

  // Carlos Ramírez's receipt (employee 0002) removed, he is added back from the employees' list.
  const first = await page.getAttribute("#gridEmployees tbody tr[data-key]:has(td:text-is('0002'))", "data-key");
  await click(page, `#gridEmployees tr[data-key='${first}']`);
  await click(page, "[id='gridEmployees.btn.delete']");
  await ok(page);
  await page.waitForSelector(`#gridEmployees tr[data-key='${first}']`, { state: "detached" });
  assert.strictEqual((await receipts(page)).length, 4);
  await click(page, "[id='gridEmployees.btn.add']");
  await pick(page, "frmContactsLegalEntityQuery", "cle0011001", "frmPayrollChecksEdit");
  await tab(page, "tabsPager", "Lista de Recibos");
  await page.waitForFunction(() => document.querySelectorAll("#gridEmployees tbody tr[data-key]").length === 5);
  await shot(page, "payroll-run-employee-added");

  // Overtime captured on "Concepto" of one receipt; that employee calculated.
  const receipt = await page.getAttribute("#gridEmployees tbody tr[data-key]", "data-key");
  await click(page, `#gridEmployees tr[data-key='${receipt}']`);
  await click(page, "[id='gridEmployees.btn.edit']");
  await page.waitForSelector("#gridWages tbody tr[data-key]");
  await click(page, "#gridWages tr:has(td:text-is('P019'))");
  await tab(page, "tabsWages", "Concepto");
  await page.waitForSelector("#numQuantity:not([disabled])");
  await page.fill("#numQuantity", "4");
  await shot(page, "payroll-run-overtime");
  assert.deepStrictEqual(await buttonsApartFromBoxes(page), [], "wage: buttons apart from their boxes");
  // The receipt's wages read as amounts.
  assert.strictEqual(await page.inputValue("#txtPayroll_Wage"), "500.00");
  assert.strictEqual(await page.inputValue("#txtPayroll_Base_Wage"), "524.66");
  await click(page, "#btnCalcEmployee");
  await page.waitForSelector(`#gridEmployees tr[data-key='${receipt}'] img[src*='10']`).catch(() => {});
  assert.strictEqual(await page.locator("#kvr-dialog-ok").count(), 0, "no alert after the employee's calculation");
  await shot(page, "payroll-run-employee-calculated");

  // The whole run calculated, then approved.
  await tab(page, "tabsPager", "Lista de Recibos");
  await click(page, "[id='gridEmployees.btn.calc']");
  await ok(page);
  await page.waitForSelector(".kvr-note:has-text('Cálculo de la nómina terminado')");
  await page.waitForSelector(".kvr-note:has-text('Aviso: el periodo termina en 2026')");
  await click(page, "#btnToolBarApprove");
  await ok(page);
  await page.waitForSelector("#btnToolBarPost[disabled], #btnToolBarPost.disabled");
  assert.strictEqual(await page.locator("#kvr-dialog-ok").count(), 0, "approved without an alert");
  await shot(page, "payroll-run-approved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmPayrollChecksQuery");
  await page.click("#btnToolBarBack");
  await form(page, "frmMainMenu");

  // A settlement: an employee added and his line calculated.
  await click(page, "a.kvr-menu-link:text-is('Finiquitos')");
  await form(page, "frmPayrollSettlementsQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmPayrollSettlementsEdit");
  await page.selectOption("select[name='cboType']", "1");
  await page.fill("#ediDescription", "Liquidación de prueba");
  await page.fill("#datDate_Settlement", new Date().toISOString().slice(0, 10));
  await click(page, "#btnToolBarPost");
  await tab(page, "tabsPager", "Listado Finiquitos / Liquidación");
  await click(page, "[id='gridEmployees.btn.add']");
  await pick(page, "frmContactsLegalEntityQuery", "cle0011002", "frmPayrollSettlementsEdit");
  await tab(page, "tabsPager", "Listado Finiquitos / Liquidación");
  await page.waitForSelector("#gridEmployees tbody tr[data-key]");
  const line = await page.getAttribute("#gridEmployees tbody tr[data-key]", "data-key");
  await click(page, `#gridEmployees tr[data-key='${line}']`);
  await click(page, "[id='gridEmployees.btn.edit']");
  await page.waitForSelector("#btnCalcEmployee");
  await page.fill("#numPayroll_Minimum_Wage", "278.80");
  await click(page, "#btnCalcEmployee");
  assert.strictEqual(await page.locator("#kvr-dialog-ok").count(), 0, "no alert after the settlement's calculation");
  assert.notStrictEqual(await page.inputValue("#ediTotal"), "0.00", "the line has its total");
  await shot(page, "payroll-settlement-calculated");
  await context.close();
});
