// A new expense report in chromium, tried as a new user would, signed in
// through the back-end stand-in as the plain demo user: "Gastos
// Reembolsables" from the purchases menu with the demo report, a new report
// numbered at once for the demo employee, two lines of 10.5 and 0.25 and
// their total 10.75, saved and found in the list. Screenshots of each step
// go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, search, signIn } =
  require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `#${tabs} a.nav-link:text-is('${caption}')`;

async function show(page, tabs, caption) {
  if (!(await page.$(`${tab(tabs, caption)}.active`))) await click(page, tab(tabs, caption));
  await page.waitForSelector(`${tab(tabs, caption)}.active`);
}

// A row of a drop-down found by typing and chosen; the choice goes with the
// next event.
async function choose(page, name, text, value) {
  await search(page, name, text, value);
  await page.selectOption(`select[name='${name}']`, value);
}

// A line of `item` and `amount`, back on the grid afterwards.
async function addLine(page, item, text, amount) {
  await show(page, "tabsItems", "Cuadrícula");
  await click(page, "[id='gridItems.btn.add']");
  await page.waitForSelector(`${tab("tabsItems", "Detalle Gasto")}.active`);
  await choose(page, "ddwItem", text, item);
  await page.fill("#ediAmount", amount);
  await show(page, "tabsItems", "Cuadrícula");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, "#menuMain a.kvr-menu-link:text-is('Gastos Reembolsables')");
  await form(page, "frmExpensesQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='exm0007001'] td:text-is('2,090.00')");
  await shot(page, "expenses-list");

  // A new report: its number at once, the demo employee found by typing.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmExpensesEdit");
  assert.strictEqual(await page.inputValue("#txtNumber"), "2");
  await choose(page, "ddwUser", "Marí", "cle0002004");
  await page.fill("#ediDescription", "Comidas con clientes");

  await show(page, "tabsPager", "Detalles");
  await addLine(page, "itm0007101", "GAS", "10.5");
  await addLine(page, "itm0002003", "Pap", "0.25");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 2);
  await shot(page, "expenses-lines");

  await click(page, "#btnToolBarPost");
  await show(page, "tabsPager", "Gastos");
  assert.strictEqual(Number(await page.inputValue("#txtTotal_Amount")), 10.75);
  await shot(page, "expenses-saved");

  await click(page, "#btnToolBarBack");
  await form(page, "frmExpensesQuery");
  await page.waitForSelector("#gridDataQuery tr:has(td:text-is('Comidas con clientes')) td:text-is('10.75')");
  await shot(page, "expenses-list-after");
  await context.close();
  if (!failed.length) console.log("ok");
});
