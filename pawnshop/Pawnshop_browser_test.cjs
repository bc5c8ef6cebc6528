// The pawnshop's main path in chromium, signed in through the back-end
// stand-in as the plain demo user, as a new user would go: "Contratos
// Prendarios", the branch "Sucursal Centro", today as the working date, a
// cut opened under "Apertura / Cierre de Caja" (the branch's cut 2: the demo
// holds the closed cut 1 of the day before), 5 000.00 into it from the
// master cash box ("Fondeo Cajas"), its opening fund shown, and the cut
// closed by its approval. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

// Answers the open dialog, whose text is `text`, with its OK button.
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
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // The pawn system: the user's branches, then the branch's menu.
  await click(page, keyed("PeluNuevoSisEmp"));
  await form(page, "frmUnidadNegocioMenuOPQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='bun0015001']");
  await shot(page, "pawnshop-branches");
  await click(page, "#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmMenuOP");
  assert.ok((await page.textContent("#grpOpciones")).includes("Sucursal Centro"));

  // Today as the working date.
  await click(page, tab("tabsPager", "Fecha de Trabajo"));
  await page.fill("#dtpFechaTrabajo", today());
  await click(page, "#btnCambiarFecha");
  assert.strictEqual(await page.inputValue("#dtpFechaTrabajo"), today());
  await shot(page, "pawnshop-working-date");
  await click(page, tab("tabsPager", "Operación Prendaria"));

  // A cut of today opened.
  await click(page, "#btnAperturaCierreCaja");
  await form(page, "frmCorteQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmCorteEdit");
  assert.strictEqual(await page.inputValue("#txtNumcorte"), "2");
  assert.strictEqual((await page.inputValue("#txtFecha")).slice(0, 10), today());
  assert.strictEqual(await page.inputValue("#txtFondo_Inicial"), "0.00");
  await shot(page, "pawnshop-cut-opened");
  await click(page, "#btnToolBarBack");
  await form(page, "frmCorteQuery");
  const cut = await page.getAttribute("#gridDataQuery tbody tr[data-key] >> nth=0", "data-key");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMenuOP");

  // 5 000.00 from the master cash box into it.
  await click(page, "#btnCajaMaestra");
  await form(page, "frmCajaMaestraEdit");
  await click(page, "#selectCorte");
  await form(page, "frmCorteQuery");
  assert.strictEqual(await page.locator("#gridDataQuery tbody tr[data-key]").count(), 1, "the branch's open cuts only");
  await click(page, `#gridDataQuery tr[data-key='${cut}']`);
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmCajaMaestraEdit");
  assert.strictEqual(await page.inputValue("#txtNumcorte"), "2");
  await page.fill("#ediImporteFondeoCajas", "5000.00");
  await page.fill("#ediReferenciaFondeoCajas", "Fondo de la caja 2");
  await shot(page, "pawnshop-master-box-transfer");
  await click(page, "#btnToolBarApprove");
  await answer(page, "Desea Aprobar el documento!");
  await answer(page, "Operación aprobada.");
  await shot(page, "pawnshop-master-box-done");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMenuOP");

  // The cut's opening fund, then its closing.
  await click(page, "#btnAperturaCierreCaja");
  await form(page, "frmCorteQuery");
  await click(page, `#gridDataQuery tr[data-key='${cut}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmCorteEdit");
  assert.strictEqual(await page.inputValue("#txtFondo_Inicial"), "5000.00");
  assert.strictEqual(await page.inputValue("#txtTotal_Fondo_Final"), "5000.00");
  await shot(page, "pawnshop-cut-funded");
  await click(page, "#btnToolBarApprove");
  await answer(page, "Desea Aprobar el documento!");
  await page.waitForSelector("#btnToolBarApprove[disabled]");
  assert.ok((await page.inputValue("#txtCierre")).startsWith(today()), "the closing moment");
  await shot(page, "pawnshop-cut-closed");
  await click(page, "#btnToolBarBack");
  await form(page, "frmCorteQuery");
  await page.waitForSelector(`#gridDataQuery tr[data-key='${cut}'] img[src*='_grid_status_edit_ok16']`);
  await shot(page, "pawnshop-cuts");
});
