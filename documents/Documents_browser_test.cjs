// A new sales invoice in chromium, tried as a new user would, signed in
// through the back-end stand-in as the plain demo user: "Facturas x Cobrar"
// from the menu, a new invoice for the demo customer, a line with IVA and
// one with IEPS and IVA, their totals, save, the invoice found in the list
// and opened again. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest, buttonsApartFromBoxes } =
  require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, search, signIn } =
  require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `#${tabs} a.nav-link:text-is('${caption}')`;

// A tab shown; the active one takes no click.
async function show(page, tabs, caption) {
  if (!(await page.$(`${tab(tabs, caption)}.active`))) await click(page, tab(tabs, caption));
  await page.waitForSelector(`${tab(tabs, caption)}.active`);
}

// A row of a drop-down found by typing, chosen as the user does.
async function choose(page, name, text, value) {
  await search(page, name, text, value);
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")),
                     page.selectOption(`select[name='${name}']`, value)]);
}

// Every picker and catalogue button of the shown tab on its box's row.
async function besideBoxes(page, where) {
  assert.deepStrictEqual(await buttonsApartFromBoxes(page), [], `${where}: buttons apart from their boxes`);
}

// A line of `item` and `quantity`, computed.
async function addLine(page, item, text, quantity) {
  await show(page, "tabsItems", "Cuadrícula");
  await click(page, "[id='gridItems.btn.add']");
  await page.waitForSelector(`${tab("tabsItems", "Producto")}.active`);
  await choose(page, "ddwDetailsItems", text, item);
  await page.fill("#ediItemQty", String(quantity));
  await click(page, "#btnItemCalc");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // The invoices to collect, newest first.
  await click(page, "#menuMain a.kvr-menu-link:text-is('Facturas x Cobrar')");
  await form(page, "frmPurchasesSalesQuery");
  assert.strictEqual(await page.locator("#kvr-form .kvr-title, #regionTitle").first().innerText(), "Ventas - Facturas");
  const listed = await page.locator("#gridDataQuery tbody tr[data-key]").count();
  assert.ok(listed >= 3, "the demo invoices are listed");
  await shot(page, "documents-invoices");

  // The demo invoices hold what the line maths compute: a refresh, which
  // computes every line again, shows the same totals (the dollar invoice at
  // the rate of its day).
  for (const [id, total] of [["psm0007004", "66,320.51"], ["psm0007006", "2,061.63"]]) {
    await click(page, `#gridDataQuery tr[data-key='${id}']`);
    await click(page, "[id='gridDataQuery.btn.edit']");
    await form(page, "frmPurchasesSalesEdit");
    await click(page, "#btnToolBarRefresh");
    assert.strictEqual(await page.inputValue("#ediTotal_Amount"), total, id);
    await click(page, "#btnToolBarBack");
    await form(page, "frmPurchasesSalesQuery");
  }

  // A new invoice for the demo customer.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmPurchasesSalesEdit");
  const number = await page.inputValue("#ediNumber");
  assert.ok(Number(number) > 3, "the next invoice number: " + number);
  await choose(page, "ddwContacts", "Comer", "cle0002001");
  assert.strictEqual(await page.inputValue("select[name='ddwSATMetodoPago']"), "PUE", "the customer's terms");
  await besideBoxes(page, "Documento");

  // A computer (IVA) and two energy drinks (IEPS, and IVA on it).
  await show(page, "tabsPager", "Detalles");
  await addLine(page, "itm0002001", "Comp", 1);
  assert.strictEqual(await page.inputValue("#ediItemTotal"), "21,460.00");
  await addLine(page, "itm0007001", "Bebida", 2);
  assert.strictEqual(await page.inputValue("#ediTaxSales1"), "7.20");
  assert.strictEqual(await page.inputValue("#ediTaxSales2"), "15.55");
  assert.strictEqual(await page.inputValue("#ediItemTotal"), "112.75");
  await shot(page, "documents-invoice-line");
  await besideBoxes(page, "Producto");
  await show(page, "tabsItems", "Contabilidad");
  await besideBoxes(page, "Contabilidad de la línea");
  await show(page, "tabsItems", "Cuadrícula");
  await page.waitForSelector("#gridItems td:text-is('21,460.00')");
  await shot(page, "documents-invoice-lines");

  // Saved with its totals.
  await click(page, "#btnToolBarPost");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  await show(page, "tabsPager", "Documento");
  assert.strictEqual(await page.inputValue("#ediTotal_Subtotal"), "18,590.00");
  assert.strictEqual(await page.inputValue("#ediTotal_Tax_Sales"), "2,982.75");
  assert.strictEqual(await page.inputValue("#ediTotal_Amount"), "21,572.75");
  await shot(page, "documents-invoice-saved");
  await show(page, "tabsPager", "Tesorería");
  await show(page, "tabsTreasury", "Pago Inmediato");
  await besideBoxes(page, "Pago Inmediato");
  await show(page, "tabsPager", "Documento");

  // Found in the list and opened again.
  await click(page, "#btnToolBarBack");
  await form(page, "frmPurchasesSalesQuery");
  const row = `#gridDataQuery tr:has(td:text-is('${number}'))`;
  await page.waitForSelector(`${row} td:text-is('21,572.75')`);
  assert.strictEqual(await page.locator("#gridDataQuery tbody tr[data-key]").first().locator("td").nth(2).innerText(),
                     number, "newest first");
  await click(page, row);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmPurchasesSalesEdit");
  assert.strictEqual(await page.inputValue("#ediNumber"), number);
  assert.strictEqual(await page.inputValue("#ediTotal_Amount"), "21,572.75");
  await show(page, "tabsPager", "Detalles");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 2);
  await shot(page, "documents-invoice-reopened");
  await context.close();
  if (!failed.length) console.log("ok");
});
