// The day's closing in chromium, as a new user would go, signed in through
// the back-end stand-in as the plain demo user: "Integración Wendrop
// Diarios", the branch "Sucursal Centro" opens its closing wizard for today,
// today's demo report archive uploaded (every ramo's reports turn green), the
// jewellery review opened and left, the day's CFDI archive uploaded and
// checked, then the day's cash-closing lines on their steps (the payment
// means' folding sections folded and unfolded) and in the statement's grid.
// The archives are the ones the demo writes beside the entity's files.
// Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const fs = require("fs");
const assert = require("assert");

const { watchAssets, runBrowserTest, settled } = require(path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (caption) => `[id='tabsPager'] > ul .nav-link:text-is('${caption}')`;
const ramos = [
  ["Alhajas", "#edistatusalhajas", "#ediXmlAlh"],
  ["Plata", "#ediStatusPlata", "#ediXmlPla"],
  ["Varios", "#ediStatusVarios", "#ediXmlVar"],
  ["Relojes", "#ediStatusRelojes", "#ediXmlRel"],
  ["Autos", "#ediStatusAutos", "#ediXmlAut"],
];

async function answer(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await click(page, "#kvr-dialog-ok");
}

function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}`;
}

async function upload(page, control, file) {
  await page.setInputFiles(`[id='${control}.$file']`, {
    name: path.basename(file), mimeType: "application/zip", buffer: fs.readFileSync(file),
  });
}

runBrowserTest(async ({ browser, base, failed }) => {
  const demo = process.env.KVR_DAILY_CLOSING_DEMO;
  const reports = path.join(demo, `reportes_${today()}.zip`);
  const xmls = path.join(demo, `xmls_${today()}.zip`);
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, keyed("addon_pelu_formMenu"));
  await form(page, "frmAddon_pelu_formWendropDiariosQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmAddon_pelu_formWendropDiariosWizardCierre");
  assert.strictEqual(await page.inputValue("#ediBUName"), "Sucursal Centro");
  await shot(page, "closing-opened");

  // Today's report archive: every ramo's reports loaded and approved.
  await upload(page, "btnUploadOpPrendaria", reports);
  await answer(page, "Carga de Archivos Terminado...");
  for (const [ramo, reportes] of ramos) {
    assert.strictEqual(await page.inputValue(reportes), "10", ramo);
    assert.ok((await page.getAttribute(reportes, "class")).includes("bg-success"), ramo);
  }
  await shot(page, "closing-reports-loaded");

  // The jewellery review of the day, and back to the wizard.
  await click(page, "#btnAlhajas");
  await form(page, "frmAddon_pelu_formWendropDiariosOPRamoEdit");
  await shot(page, "closing-jewellery-review");
  await click(page, "#btnToolBarBack");
  await form(page, "frmAddon_pelu_formWendropDiariosWizardCierre");

  // The day's CFDI: each ramo's invoices match its income.
  await click(page, "#btnAvanzar");
  await page.waitForSelector("[id='btnUploadFile.$file']", { state: "attached" });
  await upload(page, "btnUploadFile", xmls);
  await answer(page, "Archivos XMLs cargados correctamente");
  for (const [ramo, , xml] of ramos) assert.strictEqual(await page.inputValue(xml), "10", ramo);
  await shot(page, "closing-xmls-checked");

  // The day's cash-closing lines on their steps.
  await click(page, tab("Movtos. Dinero"));
  await page.waitForSelector("#ediIngresoTD", { state: "visible" });
  const t = today();
  assert.strictEqual(await page.inputValue("#ediFechaDinero"), `${t.slice(6)}/${t.slice(4, 6)}/${t.slice(0, 4)}`);
  await shot(page, "closing-money-lines");

  // The payment means in their three folding sections, unfolded at first;
  // a folded section hides its lines and stays folded while a remark typed
  // in another goes to the server and back, and unfolds again at a click.
  const sections = [
    ["grpSeccionA", "Tarjeta / Cobro en Línea / LAB / Cheque / Merma / Reserva / Vtas. Terceros", "#ediIngresoTD"],
    ["grpSeccionB", "Depósitos Clientes Foráneos / Cuenta por Cobrar", "#ediIngresoCXC"],
    ["grpSeccionC", "Efectivo / Fondeo Anticipado / Sobrante", "#ediIngresoEfectivo"],
  ];
  for (const [id, caption, line] of sections) {
    assert.strictEqual((await page.textContent(`#${id} > summary`)).trim(), caption);
    assert.ok(await page.isVisible(`#${id} ${line}`), id);
  }
  await page.click("#grpSeccionA > summary");
  await page.waitForSelector("#ediIngresoTD", { state: "hidden" });
  assert.ok(await page.isVisible("#ediIngresoCXC") && await page.isVisible("#ediIngresoEfectivo"), "B and C stay unfolded");
  await page.fill("#ediObservacionesFondeo", "Sin fondeo");
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.press("#ediObservacionesFondeo", "Tab")]);
  await settled(page);
  assert.strictEqual(await page.inputValue("#ediObservacionesFondeo"), "Sin fondeo");
  assert.ok(!(await page.isVisible("#ediIngresoTD")), "section A stays folded");
  await shot(page, "closing-section-a-folded");
  await page.click("#grpSeccionA > summary");
  await page.waitForSelector("#ediIngresoTD", { state: "visible" });
  assert.strictEqual(await page.getAttribute("#ediIngresoTD", "title"), "Tarjeta de Dédito");
  await click(page, tab("Desglose Efectivo"));
  await page.waitForSelector("#ediCant1000", { state: "visible" });
  assert.notStrictEqual(await page.inputValue("#edi1000"), "");
  assert.strictEqual(await page.inputValue("#ediTotalEfectivo"), "0.00");
  // The day's statement: its concept lines in their grid.
  assert.strictEqual(await page.locator("#gridCierre tr[data-key]").count(), 14);
  await shot(page, "closing-cash-lines");
});
