// A sales order made from the demo quotation in chromium, tried as a new
// user would, signed in through the back-end stand-in as the plain demo
// user: "Órdenes de Venta/Pedido" from the menu, a new order, "Importad
// Documento" answered with "SQ" and the quotation's number, and the
// quotation's lines in the order's grid. Screenshots go to KVR_ARTIFACTS.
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
  await context.close();
});
