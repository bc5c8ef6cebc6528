// A sales order made from the demo quotation in chromium, tried as a new
// user would, signed in through the back-end stand-in as the plain demo
// user: "Órdenes de Venta/Pedido" from the menu, a new order, "Importad
// Documento" answered with "SQ" and the quotation's number, and the
// quotation's lines in the order's grid; then its first line split evenly
// over two business units, and the demo purchase order linked to it through
// "Documentos Relacionados". Screenshots go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `#${tabs} a.nav-link:text-is('${caption}')`;

async function show(page, tabs, caption) {
  if (!(await page.$(`${tab(tabs, caption)}.active`))) await click(page, tab(tabs, caption));
  await page.waitForSelector(`${tab(tabs, caption)}.active`);
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, "#menuMain a.kvr-menu-link:text-is('Órdenes de Venta/Pedido')");
  await form(page, "frmPurchasesSalesQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmPurchasesSalesEdit");

  // The quotation by its type and number.
  await click(page, "#btnImportDoc");
  await page.waitForSelector("#kvr-dialog-str");
  assert.strictEqual((await page.textContent("#kvr-dialog-text")).trim(), "Documento a Importar ejemp: SQ123?");
  await page.fill("#kvr-dialog-str", "SQ1");
  await shot(page, "documents-import-prompt");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Importado')");

  // Its two lines, now the order's.
  await show(page, "tabsPager", "Detalles");
  await show(page, "tabsItems", "Cuadrícula");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 2);
  const shown = await page.locator("#gridItems tbody").innerText();
  assert.ok(shown.includes("Computadora portátil") && shown.includes("Servicio de instalación"), shown);
  await shot(page, "documents-import-lines");

  // The first line over the demo business units.
  await click(page, "#gridItems tbody tr[data-key]");
  await click(page, "[id='gridItems.btn.edit']");
  await show(page, "tabsItems", "Contabilidad");
  await click(page, "#btnBUapportionment");
  await form(page, "frmPurchasesSalesEditApportionment");
  // "Todos": both marked, the unit price shared evenly.
  await click(page, "[id='gridDetails.btn.all']");
  const units = await page.locator("#gridDetails tbody tr[data-key]").count();
  assert.ok(units >= 2, "the demo's business units: " + units);
  await shot(page, "documents-split");
  await click(page, "#btnToolBarPost");
  await form(page, "frmPurchasesSalesEdit");
  await show(page, "tabsPager", "Detalles");
  await show(page, "tabsItems", "Cuadrícula");
  // The first line became one line per unit; the second stays.
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), units + 1);

  // The demo purchase order linked to the order.
  await show(page, "tabsPager", "Documento");
  await click(page, "#btdocumentsLinks");
  await form(page, "frmDocumentsLinksSelectionEdit");
  await click(page, "#gridDataQuery tr[data-key='psm0007008']");
  await click(page, "[id='gridDataQuery.btn.select']");
  const linked = await page.locator("#gridDocumentsLinked tbody").innerText();
  assert.ok(linked.includes("PO"), linked);
  assert.strictEqual(await page.locator("#gridDataQuery tr[data-key='psm0007008']").count(), 0);
  await shot(page, "documents-linked");
  await context.close();
});
