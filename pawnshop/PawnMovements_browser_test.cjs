// The counter's money path in chromium, signed in through the back-end
// stand-in as the plain demo user, as a new user would go: the branch
// "Sucursal Centro" with today as the working date, a cut opened, then
// "Movimientos de Dinero": a new movement, the demo's overdue contract
// 15003 picked, renewed in cash with 5 000.00 received, the ticket printed
// and downloaded, and the renewal's cash shown in the cut. Screenshots of
// each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const fs = require("fs");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

async function answer(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await click(page, "#kvr-dialog-ok");
}

function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

runBrowserTest(async ({ browser, base, failed }) => {
  const artifacts = process.env.KVR_ARTIFACTS || path.join(__dirname, "artifacts");
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, keyed("PeluNuevoSisEmp"));
  await form(page, "frmUnidadNegocioMenuOPQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmMenuOP");
  await click(page, tab("tabsPager", "Fecha de Trabajo"));
  await page.fill("#dtpFechaTrabajo", today());
  await click(page, "#btnCambiarFecha");
  assert.strictEqual(await page.inputValue("#dtpFechaTrabajo"), today());
  await click(page, tab("tabsPager", "Operación Prendaria"));

  // Today's cut.
  await click(page, "#btnAperturaCierreCaja");
  await form(page, "frmCorteQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmCorteEdit");
  await click(page, "#btnToolBarBack");
  await form(page, "frmCorteQuery");
  const cut = await page.getAttribute("#gridDataQuery tbody tr[data-key] >> nth=0", "data-key");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMenuOP");

  // A new movement against the overdue contract.
  await click(page, "#btnMovimientosDinero");
  await form(page, "frmMovtosEmpenoQuery");
  await shot(page, "pawn-movements");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmMovtosEmpenoEdit");
  await click(page, "#selectContrato");
  await form(page, "frmContratosEmpenoQuery");
  await click(page, "#gridDataQuery tr[data-key='ctr0015003']");
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmMovtosEmpenoEdit");
  assert.strictEqual(await page.inputValue("#txtNumContrato"), "15003");
  assert.strictEqual(await page.inputValue("#txtPrestamo"), "1,000.00");
  const renewal = await page.inputValue("#txtTotalRefrendo");
  assert.ok(Number(renewal.replace(/,/g, "")) > 0, "the renewal owed: " + renewal);
  await shot(page, "pawn-movement-contract");

  // Renewed in cash with 5 000.00 received.
  await page.selectOption("#cboMovto", "Refrendo");
  await page.selectOption("#cboFormaPago", "Efectivo");
  await page.fill("#ediImporte", "5000");
  await click(page, "#btnToolBarApprove");
  assert.strictEqual(await page.inputValue("#ediCambio"),
    (5000 - Number(renewal.replace(/,/g, ""))).toFixed(2));
  await shot(page, "pawn-movement-change");
  await answer(page, "Desea aplicar el pago");
  await page.waitForSelector("#btnPrint", { state: "visible" });
  await shot(page, "pawn-movement-paid");

  // The ticket, rendered and downloaded.
  const [download] = await Promise.all([page.waitForEvent("download", { timeout: 60000 }),
    page.click("#btnPrint")]);
  fs.mkdirSync(artifacts, { recursive: true });
  const saved = path.join(artifacts, "pawn-ticket.zip");
  await download.saveAs(saved);
  assert.strictEqual(fs.readFileSync(saved).subarray(0, 2).toString(), "PK", "the ticket archive");

  // The cut counts the renewal's cash.
  await click(page, "#btnToolBarBack");
  await form(page, "frmMovtosEmpenoQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMenuOP");
  await click(page, "#btnAperturaCierreCaja");
  await form(page, "frmCorteQuery");
  await click(page, `#gridDataQuery tr[data-key='${cut}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmCorteEdit");
  await click(page, tab("tabsPager", "Importes Globales"));
  assert.strictEqual(await page.inputValue("#txtEfectivo"), renewal.replace(/,/g, ""));
  await shot(page, "pawn-movement-cut");
});
