// The review of a day in chromium, as a new user would go, signed in
// through the back-end stand-in as the plain demo user: "Integración Wendrop
// Diarios", the branch "Sucursal Centro" (the test server shows the demo's
// open day where the daily closing wizard will be), its approval refused
// with its log, editing enabled with its password, the day opened again, the
// sales commission corrected (the totals follow), a wholesale sale told as
// the month's second and an estimate typed, and the day approved; then
// "Integración Wendrop Mensuales", the same branch, November's missing
// formats, the sample archive uploaded for the current month, its missing
// formats listed, and the archive downloaded again; then the day's operations
// workbook, where the corrected day's second wholesale sale and the typed
// estimate stand. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const fs = require("fs");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

async function answer(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await click(page, "#kvr-dialog-ok");
}

// A choice whose change the server has answered: the month's answer must not
// cross the year's, which still carries no month.
async function choose(page, selector, value) {
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.selectOption(selector, value)]);
}

async function openTheDay(page) {
  await page.waitForSelector("#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmAddon_pelu_formWendropDiariosOPRamoEdit");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, keyed("addon_pelu_formMenu"));
  await form(page, "frmAddon_pelu_formWendropDiariosQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='bun0015001']");
  await shot(page, "daily-branches");
  await openTheDay(page);
  assert.strictEqual(await page.inputValue("#ediTOTAL_LIQ_NOR"), "2290.00");
  await shot(page, "daily-review");

  // Refused: the sales are ten pesos short of the summary.
  await click(page, "#btnToolBarApprove");
  await answer(page, "Desea Aprobar el documento!");
  await answer(page, "No se pudo aprobar el registro");
  await click(page, tab("tabsPager", "Log"));
  assert.ok((await page.inputValue("#MemoAprueba")).includes("Valor esperado Ventas"));
  await shot(page, "daily-refused");

  // Editing enabled with its password.
  await click(page, tab("tabsPager", "Confirmaciones"));
  await page.fill("#ediPassEdicion", "clave-edicion");
  await click(page, "#BtnEdicion");
  await answer(page, "Registro abierto y habilitado para edición...");
  assert.strictEqual(await page.inputValue("#ediPassEdicion"), "");
  await click(page, "#btnToolBarBack");
  await form(page, "frmAddon_pelu_formWendropDiariosQuery");

  // Opened again: the commission corrected, the totals follow, approved.
  await openTheDay(page);
  await click(page, tab("tabsPager", "Abonos, Vtas, Rep. Cont"));
  await page.fill("#ediVENTAS_COMISION_NORMAL", "310");
  await page.press("#ediVENTAS_COMISION_NORMAL", "Tab");
  await page.waitForFunction(() => document.querySelector("#ediTOTAL_VENTAS").value === "1558.00");
  await shot(page, "daily-corrected");
  // The day's wholesale sale to the laboratory, the month's second, and the
  // branch's own estimate of its next one, saved with the record.
  await click(page, tab("tabsPager", "Desemp, Prest, Dif, Vta.Lab"));
  await page.fill("#ediVENTA_LABORATORIO_CAPITAL", "5000");
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")),
    page.press("#ediVENTA_LABORATORIO_CAPITAL", "Tab")]);
  await page.waitForFunction(() => document.querySelector("#ediTOTAL_VENTA_LABORATORIO_CAPITAL").value === "5000.00");
  assert.strictEqual(await page.textContent("label[for='rdgVentaLaboratorioNumero.1']"), "Esta es la SEGUNDA venta a mayoreo");
  await page.check("[id='rdgVentaLaboratorioNumero.1']");
  await click(page, tab("tabsPager", "Totales, Vtas. Futuras"));
  await page.fill("#ediEstimadoVtaMayoreo", "7500");
  await click(page, "#btnToolBarPost");
  assert.strictEqual(await page.inputValue("#ediEstimadoVtaMayoreo"), "7500.00");
  await click(page, tab("tabsPager", "Desemp, Prest, Dif, Vta.Lab"));
  assert.ok(await page.isChecked("[id='rdgVentaLaboratorioNumero.1']"), "the second sale stored");
  await shot(page, "daily-wholesale");
  await click(page, "#btnToolBarApprove");
  await answer(page, "Desea Aprobar el documento!");
  await answer(page, "Registro Aprobado");
  await page.waitForSelector("#btnToolBarApprove[disabled]");
  await shot(page, "daily-approved");

  // The monthly upload of the same branch.
  await click(page, "#btnToolBarBack");
  await form(page, "frmAddon_pelu_formWendropDiariosQuery");
  await click(page, "#btnToolBarBack");
  await click(page, keyed("Addon_pelu_CargaArchivosMensuales"));
  await form(page, "frmAddon_pelu_formWendropMensualesQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmAddon_pelu_formWendropMensualesEdit");
  await choose(page, "#cboAnio", "2026");
  await choose(page, "#cboMes", "11");
  await page.waitForFunction(() => document.querySelector("#iwmMemoCarga").value.includes("Falta Formato 0"));
  await shot(page, "monthly-november");
  await choose(page, "#cboMes", "12");
  await page.waitForFunction(() => document.querySelector("#ediLastUpload").value === "No se han cargado archivos");
  const sample = fs.readFileSync(path.join(__dirname, "..", "tests", "fixtures", "pawnshop", "monthly_archive.zip"));
  await page.setInputFiles("[id='btnUploadOPprendaria.$file']", { name: "diciembre.zip", mimeType: "application/zip", buffer: sample });
  await answer(page, "Carga de archivos finalizada.");
  const missing = await page.inputValue("#iwmMemoCarga");
  assert.ok(missing.includes("Falta Formato 6      REPORTE MENSUAL DE VENTAS ALHAJAS"), missing);
  assert.ok(!missing.includes("RESUMEN DE OPERACIONES ALHAJAS"), "format 23 came");
  assert.notStrictEqual(await page.inputValue("#ediLastUpload"), "No se han cargado archivos");
  await shot(page, "monthly-uploaded");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btn1")]);
  assert.ok(/^MENSUAL_Sucursal Centro_202612_\w{10}\.zip$/.test(download.suggestedFilename()), download.suggestedFilename());
  const saved = path.join(process.env.KVR_ARTIFACTS || "/tmp", "mensual.zip");
  await download.saveAs(saved);
  assert.ok(fs.readFileSync(saved).equals(sample), "the stored archive comes back as it was sent");

  // The day's workbook: the branch's second wholesale sale and its typed
  // estimate in the jewellery sheet of its sector.
  await click(page, "#btnToolBarBack");
  await form(page, "frmAddon_pelu_formWendropMensualesQuery");
  await click(page, "#btnToolBarBack");
  await click(page, keyed("frmReporteOPEdit"));
  await form(page, "frmAddon_pelu_formReporteOPEdit");
  await page.fill("#ediFecha", "2026-12-27");
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.press("#ediFecha", "Tab")]);
  await page.waitForFunction(() => document.querySelector("#ediDiasMes").value !== "");
  await click(page, "#btnReport");
  await page.waitForSelector("#gridDataQuery tr[data-key]");
  const run = await page.getAttribute("#gridDataQuery tr[data-key]", "data-key");
  await click(page, `#gridDataQuery tr[data-key='${run}']`);
  const [workbook] = await Promise.all([page.waitForEvent("download", { timeout: 60000 }),
    page.click("#IWCGJQButton2")]);
  const book = path.join(process.env.KVR_ARTIFACTS || "/tmp", "Reporte_OP_mayoreo.zip");
  await workbook.saveAs(book);
  const cells = execFileSync("/usr/bin/python3", ["-c",
    "import io, sys, zipfile, openpyxl\n" +
    "wb = openpyxl.load_workbook(io.BytesIO(zipfile.ZipFile(sys.argv[1]).read('Reporte_OP.xlsx')))\n" +
    "ws = wb['Centro (Alhajas)']\n" +
    "r = next(c.row for c in ws['B'] if c.value == 'Sucursal Centro')\n" +
    "print(' '.join(str(ws[a].value) for a in ('AC%d' % r, 'AF%d' % (r + 1), 'AG%d' % r, 'AG%d' % (r + 1))))",
  book]).toString().trim();
  // Estimate (AC), both sales (AF), the first sale (AG) and the second (AG, the row below).
  assert.strictEqual(cells, "7500 5000 0 5000");
});
