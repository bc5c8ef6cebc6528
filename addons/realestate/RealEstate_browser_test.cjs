// The real-estate add-on's main path in chromium, signed in through the
// back-end stand-in as the plain demo user, as a new user would go:
// "Adicionales › Inmobiliario Brendal › Inmuebles", the demo house (sold,
// its contract paid in full), "Escriturado" with its deed number and date,
// saved: "Póliza de Escrituración generada", and the house shown deeded in
// the list. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const house = "inm0014002";

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // "Adicionales › Inmobiliario Brendal › Inmuebles".
  await click(page, keyed("addon_brendal_frmInmueblesQuery"));
  await form(page, "frmInmueblesQuery");
  await page.waitForSelector(`#gridDataQuery tr[data-key='${house}']`);
  await shot(page, "realestate-properties");
  await click(page, `#gridDataQuery tr[data-key='${house}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmInmueblesEdit");
  assert.strictEqual(await page.inputValue("#cboStatusInmueble"), "Vendido");
  assert.strictEqual(await page.inputValue("#txtNombreCentro"), "Torres del Parque");

  // The deed: its status, number and date, then the save.
  // The boxes go with the save's event.
  await page.selectOption("#cboStatusInmueble", "Escriturado");
  await page.fill("#ediNumeroEscritura", "ESC-2026-001");
  await page.fill("#ediFechaEscrituracion", "2026-12-15");
  await shot(page, "realestate-deed-typed");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), "Póliza de Escrituración generada");
  await shot(page, "realestate-deed-journal");
  await click(page, "#kvr-dialog-ok");
  assert.strictEqual(await page.inputValue("#cboStatusInmueble"), "Escriturado");
  assert.strictEqual(await page.inputValue("#ediNumeroEscritura"), "ESC-2026-001");

  await click(page, "#btnToolBarBack");
  await form(page, "frmInmueblesQuery");
  assert.ok((await page.textContent(`#gridDataQuery tr[data-key='${house}']`)).includes("Escriturado"));
  await shot(page, "realestate-deeded");
  await context.close();
});
