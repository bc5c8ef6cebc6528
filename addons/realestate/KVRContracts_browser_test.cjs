// A sale contract in chromium, signed in through the back-end stand-in as
// the plain demo user, as a new user would go: "Adicionales › Inmobiliario
// Brendal › Contratos", a new contract on the available demo apartment
// A-101, priced "Contado", its schedule calculated ("Calcula": no
// difference), the first partner of the list linked as its buyer,
// "Firmado" with its signing date and saved:
// "Se generó la póliza correspondiente."; then "Generar Estado de Cuenta"
// downloads a zip whose workbook python3-openpyxl reads with the schedule.
// Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const fs = require("fs");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { watchAssets, runBrowserTest, unzip } = require(path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;
const apartment = "inm0014001";
const amount = async (page, selector) => Number((await page.inputValue(selector)).replace(/,/g, ""));

// A picker: its list opened, the row taken, back in the contract.
async function pick(page, button, list, row) {
  await click(page, button);
  await form(page, list);
  const key = row || (await page.getAttribute("#gridDataQuery tbody tr[data-key] >> nth=0", "data-key"));
  await click(page, `#gridDataQuery tr[data-key='${key}']`);
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmContratosEdit");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const artifacts = process.env.KVR_ARTIFACTS || path.join(__dirname, "artifacts");
  fs.mkdirSync(artifacts, { recursive: true });
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // "Adicionales › Inmobiliario Brendal › Contratos": the demo's contracts.
  await click(page, keyed("addon_brendal_frmContratosQuery"));
  await form(page, "frmContratosQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='ctt60a0001']");
  await shot(page, "contracts-list");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmContratosEdit");

  // The apartment, then its price.
  await pick(page, "#selectinmueble", "frmInmueblesQuery", apartment);
  assert.strictEqual(await page.inputValue("#txtTipo"), "Apartamento");
  assert.strictEqual(await page.inputValue("#txtNombreCentro"), "Torres del Parque");
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")),
    page.selectOption("#cboFormaPago", "Contado")]);
  await form(page, "frmContratosEdit");
  assert.strictEqual(await amount(page, "#txtPrecioPactado"), 2100000);
  await shot(page, "contract-priced");

  // The schedule: a signing payment and four monthly instalments.
  await click(page, tab("tabsPager", "Datos para Programación"));
  await page.fill("#ediPagoFirma", "100000");
  await page.fill("#ediFechaPrimerPago", "2027-01-31");
  await page.selectOption("#cboFrecuencia", "Mensual");
  await page.fill("#ediNumeroPagos", "4");
  await click(page, "#BtnCorrida");
  assert.strictEqual(await page.inputValue("#txtDiferencia"), "0.00");
  assert.strictEqual(await page.inputValue("#txtSumaParcialidades"), "2,000,000.00");
  await click(page, tab("tabsPager", "Programación de Cobros"));
  await page.waitForSelector("#gridCobros tr[data-key] >> nth=4");
  await shot(page, "contract-schedule");

  // The buyer.
  await click(page, tab("tabsPager", "Firmas y Clientes"));
  await pick(page, "#linkClientes", "frmContactsLegalEntityQuery");
  await page.waitForSelector("#gridClientes tr[data-key]");
  await shot(page, "contract-buyer");

  // Signed with its date: numbered, the property sold, the journal booked.
  await click(page, tab("tabsPager", "Contratos"));
  await page.selectOption("#cboStatusContrato", "Firmado");
  await page.fill("#ediFechaFirma", "2026-12-20");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), "Se generó la póliza correspondiente.");
  await shot(page, "contract-signed");
  await click(page, "#kvr-dialog-ok");
  assert.ok(Number(await page.inputValue("#txtNumeroContrato")) > 0, "the contract's number");
  assert.strictEqual(await page.inputValue("#txtStatusInmueble"), "Vendido");

  // The statement of account, run at once and downloaded as one zip.
  await click(page, tab("tabsPager", "Estado de Cuenta"));
  const download = page.waitForEvent("download", { timeout: 60000 }).catch(() => null);
  await click(page, "#IWImageButton1");
  if (await page.isVisible("#kvr-dialog .card-body")) {
    await shot(page, "contract-statement-refused");
    assert.fail("the statement of account: " + (await page.textContent("#kvr-dialog .card-body")).trim());
  } else {
    const file = await download;
    assert.ok(file, "the statement's download");
    const saved = path.join(artifacts, "contract-statement.zip");
    await file.saveAs(saved);
    const entries = unzip(fs.readFileSync(saved));
    const book = entries.find((e) => e.name.endsWith(".xlsx"));
    assert.ok(book, "a workbook in " + entries.map((e) => e.name).join(", "));
    const xlsx = path.join(artifacts, "contract-statement.xlsx");
    fs.writeFileSync(xlsx, book.data);
    const cells = execFileSync("/usr/bin/python3", ["-c", [
      "import sys, openpyxl",
      "wb = openpyxl.load_workbook(sys.argv[1])",
      "print(' '.join(str(c) for s in wb.worksheets for r in s.iter_rows(values_only=True) for c in r if c is not None))",
    ].join("\n"), xlsx]).toString();
    assert.ok(/500,?000/.test(cells), "the schedule's instalments in the statement: " + cells.slice(0, 400));
    await shot(page, "contract-statement");
  }
  await context.close();
});
