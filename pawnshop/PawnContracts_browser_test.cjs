// The clerk's capture in chromium, signed in through the back-end stand-in
// as the plain demo user: the branch "Sucursal Centro" with today as the
// working date, a cut opened, then "Contratos": a new contract for the
// first demo customer, ramo "Alhajas", its weekly term, a 3.5 g gold ring
// valued with a JPEG photo, approved and its contract printed and
// downloaded. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const fs = require("fs");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

// A picker: its list opened, the row taken, back in the editor.
async function pick(page, button, list, row) {
  await click(page, button);
  await form(page, list);
  const key = row || (await page.getAttribute("#gridDataQuery tbody tr[data-key] >> nth=0", "data-key"));
  await click(page, `#gridDataQuery tr[data-key='${key}']`);
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmContratosEmpenoEdit");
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
  await click(page, tab("tabsPager", "Operación Prendaria"));
  await click(page, "#btnAperturaCierreCaja");
  await form(page, "frmCorteQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmCorteEdit");
  await click(page, "#btnToolBarBack");
  await form(page, "frmCorteQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMenuOP");

  // A new contract: numbered with the open cut.
  await click(page, "#btnContratos");
  await form(page, "frmContratosEmpenoQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmContratosEmpenoEdit");
  await pick(page, "#selectCliente", "frmContactsLegalEntityQuery");
  // A co-holder and a beneficiary, each shown in its own group.
  await pick(page, "#selectCotitular", "frmContactsLegalEntityQuery");
  await pick(page, "#selectBeneficiario", "frmContactsLegalEntityQuery");
  for (const name of ["#txtNombre_cotitular", "#txtNombre_beneficiario"])
    assert.ok((await page.inputValue(name)).length > 0, name);
  await page.fill("#ediId_docto_cotitular", "INE 4711");
  await pick(page, "#selectRamo", "frmRamosQuery", "Alhajas");
  await pick(page, "#selectPlazos", "frmPlazosQuery", "plz0015001");
  await shot(page, "pawn-contract-holder");

  // A 3.5 g gold ring with its photo.
  await click(page, tab("tabsPager", "Prendas"));
  await click(page, "#btnAddTransaction");
  await pick(page, "#selectItems", "frmItemsClasificationQuery", "icl0015003");
  await page.fill("#ediPeso", "3.5");
  await click(page, "#btnSaveTransaction");
  const appraisal = Number((await page.inputValue("#txtAvaluo")).replace(/,/g, ""));
  assert.ok(appraisal > 0, "the ring's appraisal");
  // Half the appraisal lent, under the term's cap.
  await page.fill("#ediPrestamoDetail", (appraisal / 2).toFixed(2));
  await click(page, "#btnSaveTransaction");
  assert.strictEqual(Number((await page.inputValue("#ediPrestamoDetail")).replace(/,/g, "")), Number((appraisal / 2).toFixed(2)));
  assert.strictEqual(await page.inputValue("#txtPeso_total"), "3.50");
  assert.strictEqual(Number((await page.inputValue("#txtTotal_Detail")).replace(/,/g, "")), Number((appraisal / 2).toFixed(2)));
  const jpeg = await page.evaluate(() => {
    const c = document.createElement("canvas");
    c.width = 16;
    c.height = 12;
    const g = c.getContext("2d");
    g.fillStyle = "#c9a227";
    g.fillRect(0, 0, 16, 12);
    return c.toDataURL("image/jpeg").split(",")[1];
  });
  await click(page, tab("tabsDetalle", "Fotos"));
  await Promise.all([page.waitForResponse((r) => r.request().method() === "POST"),
    page.setInputFiles("[id='btnUploadFoto1.$file']", { name: "anillo.jpg", mimeType: "image/jpeg", buffer: Buffer.from(jpeg, "base64") })]);
  await form(page, "frmContratosEmpenoEdit");
  // Stored (as a bitmap) and shown from the record.
  await page.waitForSelector("img#imgFoto1[src^='data:image/']", { state: "attached" });
  await shot(page, "pawn-contract-pledge");
  // The grid by kind of pledge, the kind's loans summed.
  await click(page, tab("tabsDetalle", "Cuadrícula"));
  await page.waitForSelector("#gridTransactions tr.kvr-grid-group");
  assert.strictEqual((await page.textContent("#gridTransactions tr.kvr-grid-group")).trim(), "Prenda");
  const footer = await page.textContent("#gridTransactions tr.kvr-grid-total");
  assert.ok(footer.includes("Total Préstamo"), footer);
  assert.ok(footer.replace(/,/g, "").includes((appraisal / 2).toFixed(2)), footer);
  await shot(page, "pawn-contract-pledges-grouped");

  // Approved into a live loan, then the contract printed.
  await click(page, tab("tabsPager", "Contrato de Empeño"));
  await click(page, "#btnToolBarApprove");
  await page.waitForSelector("#kvr-dialog-ok");
  await click(page, "#kvr-dialog-ok");  // waits for the approval's answer
  if (await page.isVisible("#kvr-dialog .card-body"))
    assert.fail("approval refused: " + (await page.textContent("#kvr-dialog .card-body")));
  await shot(page, "pawn-contract-approved");
  const [download] = await Promise.all([page.waitForEvent("download", { timeout: 60000 }),
    page.click("#btnPrint")]);
  fs.mkdirSync(artifacts, { recursive: true });
  const saved = path.join(artifacts, "pawn-contract.zip");
  await download.saveAs(saved);
  assert.strictEqual(fs.readFileSync(saved).subarray(0, 2).toString(), "PK", "the contract archive");
});
