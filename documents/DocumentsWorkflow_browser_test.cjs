// The road of a demo invoice from draft to CFDI and back to cancelled, in
// chromium as a new user would try it on one machine: the plain demo user
// approves the demo invoice, one cycle of the process server's stand-in
// (--once, no timer) stamps it, a refresh shows it processed, its CFDI is
// opened in the register, the cancellation is requested from the invoice and
// the next cycle carries it out. Screenshots of each step go to
// KVR_ARTIFACTS.
"use strict";
const path = require("path");
const fs = require("fs");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

// One cycle of the process server's stand-in on the server's databases.
function cycle() {
  const dbIni = fs.readFileSync(process.env.KVR_DB_INI_FILE, "utf8").trim();
  execFileSync(process.env.KVR_PROCESS_STANDIN, ["--db-ini", dbIni, "--server-id", "e2e", "--once"],
               { stdio: "inherit", timeout: 60000 });
}

async function openInvoice(page, id) {
  await click(page, "#menuMain a.kvr-menu-link:text-is('Facturas x Cobrar')");
  await form(page, "frmPurchasesSalesQuery");
  await click(page, `#gridDataQuery tr[data-key='${id}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmPurchasesSalesEdit");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // Approve the demo invoice: the confirmation, then "Aprobado".
  const id = "psm0007005";
  await openInvoice(page, id);
  await shot(page, "workflow-invoice-draft");
  await click(page, "#btnToolBarApprove");
  await page.waitForSelector("#kvr-dialog-ok");
  assert.ok((await page.locator("#kvr-dialog").innerText()).includes("Desea Aprobar el documento!"));
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector(".kvr-note:has-text('Aprobado')");
  assert.ok(await page.locator("#btnToolBarPost").isDisabled(), "an approved invoice is read-only");
  await shot(page, "workflow-invoice-approved");

  // One cycle stamps it; a refresh shows it processed with its folio.
  cycle();
  await click(page, "#btnToolBarRefresh");
  await click(page, "#tabsPager a.nav-link:text-is('SAT')");
  await page.waitForFunction(() => document.querySelector("#ediSerie_Folio") &&
                                   document.querySelector("#ediSerie_Folio").value !== "");
  assert.strictEqual(await page.inputValue("#ediSerie_Folio"), "2");
  assert.ok(await page.locator("#btnToolBarCancel").isEnabled(), "a processed invoice may be cancelled");
  await shot(page, "workflow-invoice-processed");

  // Its CFDI in the register.
  await click(page, "#btnToolBarBack");
  await form(page, "frmPurchasesSalesQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
  await click(page, "#menuMain a.kvr-menu-link:text-is('CFDIs Emitidos')");
  await form(page, "frmEInvoiceQuery");
  await shot(page, "workflow-register");
  // The invoice's CFDI: an income CFDI of folio 2.
  const row = "#gridDataQuery tbody tr[data-key]:has(td:text-is('ECfdi33In')):has(td:text-is('2'))";
  await page.waitForSelector(row);
  await click(page, row);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmEInvoiceEdit");
  assert.strictEqual(await page.inputValue("#ediSender_TaxId"), "EKU9003173C9", "the issuer's RFC on the CFDI");
  assert.match(await page.inputValue("#ediUUID"), /^[0-9A-F-]{36}$/, "its stamp's UUID");
  await shot(page, "workflow-cfdi");

  // The cancellation is asked for from the invoice and carried out by the
  // next cycle.
  await click(page, "#btnToolBarBack");
  await form(page, "frmEInvoiceQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
  await openInvoice(page, id);
  await click(page, "#btnToolBarCancel");
  await page.waitForSelector("#kvr-dialog-ok");
  await click(page, "#kvr-dialog-ok");
  await page.waitForFunction(() => !document.querySelector("#kvr-dialog-ok"));
  await shot(page, "workflow-cancel-requested");
  assert.ok(await page.locator("#btnToolBarCancel").isDisabled(), "asked once");
  const icon = () => page.getAttribute("#imaStatus", "src");
  assert.ok(!(await icon()).includes("cancelled"), "asked for, not cancelled yet");
  cycle();
  await click(page, "#btnToolBarRefresh");
  await page.waitForFunction(() => document.querySelector("#imaStatus").src.includes("_grid_status_cancelled"));
  await shot(page, "workflow-cancelled");
  await click(page, "#btnToolBarBack");
  await form(page, "frmPurchasesSalesQuery");
  await shot(page, "workflow-list");
  await context.close();
  if (!failed.length) console.log("ok");
});
