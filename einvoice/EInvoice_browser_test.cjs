// The register in chromium, as a new user meets it: the demo administrator
// validates a supplier's XML with its PDF, sees both PDFs, saves, finds the
// CFDI under "CFDIs Recibidos", opens it, downloads its PDF and e-mails it
// (the .eml lands in the back-end stand-in's outbox). Screenshots of each
// step go to KVR_ARTIFACTS.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const uploads = process.env.KVR_EINVOICE_UPLOADS;

async function drawn(page, viewer) {
  await page.waitForSelector(`#${viewer}[data-kvr-drawn] canvas.kvr-pdf-page`, { timeout: 20000 });
  assert.notStrictEqual(await page.getAttribute(`#${viewer}`, "data-kvr-drawn"), "error", viewer + " drew its PDF");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "admin", "admin-demo-pass");

  // Validation: the XML and its PDF together.
  await click(page, keyed("frmCfdiValidationEdit"));
  await form(page, "frmCfdiValidationEdit");
  const input = "[id='btnUploadCFDI.$file']:not([disabled])";
  await page.waitForSelector(input);
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click(input)]);
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/upload/")),
                     chooser.setFiles([path.join(uploads, "proveedor-F3001.pdf"), path.join(uploads, "proveedor-F3001.xml")])]);
  await form(page, "frmCfdiValidationEdit");
  await page.waitForSelector("#lblStatus:text-is('OK')");
  assert.strictEqual(await page.inputValue("#ediSender_TaxId"), "DEN020202CD2");
  await drawn(page, "viewerPDFVendor");
  await shot(page, "einvoice-validation-vendor-pdf");
  await click(page, "#TabGeneral [data-kvr-tab]:text-is('PDF Propio'), #TabGeneral a:text-is('PDF Propio'), #TabGeneral button:text-is('PDF Propio')");
  await drawn(page, "viewerPDFCompany");
  await shot(page, "einvoice-validation-company-pdf");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  await page.waitForSelector("#lblStatus:not(:text-is('OK'))", { state: "attached" });
  await shot(page, "einvoice-validation-saved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");

  // The register of received CFDI holds it.
  await click(page, keyed("frmEInvoiceQueryReceived"));
  await form(page, "frmEInvoiceQuery");
  const row = page.locator("#gridDataQuery tbody tr[data-key]:has(td:text-is('3001'))");
  await row.first().waitFor();
  await shot(page, "einvoice-received-list");
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), row.first().dblclick()]);
  await form(page, "frmEInvoiceEdit");
  assert.strictEqual(await page.inputValue("#ediSender_TaxId"), "DEN020202CD2");
  await shot(page, "einvoice-record");

  // Its PDF, downloaded.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btnDownloadPDF")]);
  assert.match(download.suggestedFilename(), /^F3001-DEN020202CD2-EKU9003173C9-[0-9A-F]{12}\.pdf$/);
  const file = await download.path();
  assert.strictEqual(fs.readFileSync(file).subarray(0, 4).toString(), "%PDF");

  // Mailed to the supplier's contact.
  const outbox = fs.readFileSync(path.join(uploads, "outbox.txt"), "utf8").trim();
  const before = fs.existsSync(outbox) ? fs.readdirSync(outbox).length : 0;
  await page.fill("#ediSendToEmail", "compras@empresa-demo.example");
  await click(page, "#btnSendUserPass");
  const mails = fs.readdirSync(outbox).filter((f) => f.endsWith(".eml"));
  assert.strictEqual(mails.length, before + 1, "one mail in the stand-in's outbox");
  const eml = fs.readFileSync(path.join(outbox, mails.sort().pop()), "utf8");
  assert.match(eml, /compras@empresa-demo\.example/);
  assert.match(eml, /F3001-DEN020202CD2-EKU9003173C9-[0-9A-F]{12}\.pdf/);
  await shot(page, "einvoice-record-mailed");
  await context.close();
  if (!failed.length) console.log("ok");
});
