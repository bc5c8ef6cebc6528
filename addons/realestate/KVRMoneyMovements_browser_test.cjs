// A real-estate payment in chromium, signed in through the back-end stand-in
// as the plain demo user, as a new user would go: "Adicionales ›
// Inmobiliario Brendal › Movimientos de Dinero", the demo's second contract
// (apartment A-102 with its bodega), a transfer of 300 000.00 applied over
// its first instalment and part of the next (the bodega's), approved
// ("Póliza de cobranza generada") and invoiced; the sales invoice then in
// "Facturas x Cobrar" with its receipt number; then "Funciones › Procesa
// Vencimientos" ends with its alert. Screenshots of each step go to
// KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const contract = "ctt0014002";
const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

async function answer(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await click(page, "#kvr-dialog-ok");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // "Adicionales › Inmobiliario Brendal › Movimientos de Dinero": the signed contracts.
  await click(page, keyed("addon_brendal_frmMovtosdeDineroQuery"));
  await form(page, "frmMovtosdeDineroQuery");
  await page.waitForSelector(`#gridDataQuery tr[data-key='${contract}']`);
  await shot(page, "payments-contracts");
  await click(page, `#gridDataQuery tr[data-key='${contract}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmMovtosdeDineroEdit");
  assert.strictEqual(await page.inputValue("#txtNombre"), "Torres del Parque");
  assert.strictEqual(await page.inputValue("#txtDepartamento"), "102");
  // Seven open instalments: six of the apartment, one of the bodega.
  await page.waitForSelector("#gridProgramacion tbody tr[data-key='pdc0014011']");
  await shot(page, "payments-pending");

  // The payment: a transfer into the bank account picked from the chart of accounts.
  await Promise.all([
    page.waitForResponse((r) => r.url().includes("$/event")),
    page.selectOption("#cboFormaPago", "7"),
  ]);
  await click(page, "#selectParentAccount");
  await form(page, "frmGLAccountsQuery");
  const account = await page.getAttribute("#gridDataQuery tbody tr[data-key] >> nth=0", "data-key");
  await click(page, `#gridDataQuery tr[data-key='${account}']`);
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmMovtosdeDineroEdit");
  assert.notStrictEqual(await page.inputValue("#ediBanco"), "");
  await page.selectOption("#ComboCliente", "cle0014003");
  await page.fill("#ediClaveRastreo", "BNET0115270001");
  await page.fill("#ediReferencia", "Mensualidad 1 y bodega");
  await page.fill("#ediImporte", "300000");
  await shot(page, "payments-typed");
  await click(page, "#btnAplicaPago");
  await answer(page, "Pago registrado");
  // The first instalment is paid; the bodega's row keeps the rest of it open.
  await page.waitForSelector("#gridProgramacion tbody tr[data-key='pdc0014017']");
  assert.strictEqual(await page.$("#gridProgramacion tbody tr[data-key='pdc0014011']"), null);
  await shot(page, "payments-applied");

  // Approved: its receipt and journals.
  await click(page, tab("tabsPager", "Aprobaciones y Cancelaciones"));
  const row = "#gridMovimientos tbody tr[data-key] >> nth=0";
  await page.waitForSelector(row);
  await click(page, row);
  await click(page, "#btnAprobar");
  await answer(page, "Póliza de cobranza generada");
  assert.ok((await page.textContent(row)).includes("Aprobar") === false, "approved: no more Aprobar");
  await shot(page, "payments-approved");

  // "Facturar": the sales invoice of the receipt.
  await click(page, row);
  await click(page, "#btnFactura");
  await page.waitForSelector("text=/Factura SI \\d+ generada/");
  await shot(page, "payments-invoiced");
  // The demo's house holds receipt 1: this payment's is 2.
  const receipt = "2";

  await click(page, "#btnToolBarBack");
  await form(page, "frmMovtosdeDineroQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
  await click(page, keyed("frmPurchasesSalesQuerySI"));
  await form(page, "frmPurchasesSalesQuery");
  await page.waitForSelector(`#gridDataQuery td:text-is('Recibo No. ${receipt}')`);
  await shot(page, "payments-invoice-listed");

  // "Funciones › Procesa Vencimientos": the due instalments booked, and the
  // run's closing alert.
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
  await click(page, keyed("addon_brendal_frmFunctions"));
  await form(page, "frmFunctions");
  await click(page, "#btnVencimientos");
  await page.waitForSelector("#kvr-dialog-ok");
  const said = (await page.textContent("#kvr-dialog .card-body")).trim();
  assert.ok(said.startsWith("Proceso de vencimientos terminado."), said);
  await shot(page, "payments-due-run");
  await click(page, "#kvr-dialog-ok");
  await context.close();
});
