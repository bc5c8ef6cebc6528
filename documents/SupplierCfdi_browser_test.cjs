// A supplier's CFDI in chromium, tried as a new user would, signed in
// through the back-end stand-in as the plain demo user: a new purchase
// invoice from "Facturas x Pagar", the supplier's CFDI 3.3 and its PDF
// dropped on its attachments, then the new supplier as its contact, the two
// concepts as its lines and "Suma XMLs" beside its total. Screenshots of
// each step go to KVR_ARTIFACTS.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `#${tabs} a.nav-link:text-is('${caption}')`;

async function show(page, tabs, caption) {
  if (!(await page.$(`${tab(tabs, caption)}.active`))) await click(page, tab(tabs, caption));
  await page.waitForSelector(`${tab(tabs, caption)}.active`);
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, "#menuMain a.kvr-menu-link:text-is('Facturas x Pagar')");
  await form(page, "frmPurchasesSalesQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmPurchasesSalesEdit");

  // The supplier's XML and its PDF, dropped together.
  await show(page, "tabsPager", "Documentos Anexos");
  const xml = fs.readFileSync(process.env.KVR_SUPPLIER_CFDI);
  await page.setInputFiles("[id='btnAttachmentsUpload.$file']", [
    { name: "F501.xml", mimeType: "text/xml", buffer: xml },
    { name: "F501.pdf", mimeType: "application/pdf", buffer: Buffer.from("%PDF-1.4\n%%EOF\n") },
  ]);
  await page.locator("#gridAttachments tbody tr", { hasText: "F501.xml" }).waitFor();
  await page.locator("#gridAttachments tbody tr", { hasText: "F501.pdf" }).waitFor();
  await shot(page, "supplier-cfdi-attachments");

  // The new supplier is the contact; the two concepts are the lines.
  await show(page, "tabsPager", "Documento");
  const contact = await page.locator("select[name='ddwContacts'] option:checked").innerText();
  assert.ok(contact.includes("Proveedor Nuevo"), "the contact: " + contact);
  await shot(page, "supplier-cfdi-document");
  await show(page, "tabsPager", "Detalles");
  await page.waitForSelector("#gridItems td:text-is('Engrapadora')");
  await page.waitForSelector("#gridItems td:text-is('Caja de clips')");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 2);
  await shot(page, "supplier-cfdi-lines");
  // "Suma XMLs" beside the document's total.
  await show(page, "tabsPager", "Documento");
  assert.strictEqual(await page.inputValue("#ediTotal_Amount"), "1,740.00");
  assert.notStrictEqual(await page.inputValue("#ediSUMSMLs"), "", "Suma XMLs shows the CFDI's total");
  await shot(page, "supplier-cfdi-totals");
  await context.close();
  if (!failed.length) console.log("ok");
});
