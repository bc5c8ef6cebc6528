// A supplier's CFDI in chromium, tried as a new user would, signed in
// through the back-end stand-in as the plain demo user: a new purchase
// invoice from "Facturas x Pagar", the supplier's CFDI 3.3 and its PDF
// dropped on its attachments, then the new supplier as its contact, the two
// concepts as its lines and "Suma XMLs" beside its total. Then the approved
// demo invoice, stamped by one cycle of the process server's stand-in
// (--once, no timer): from its "SAT" tab its PDF is downloaded (read with
// pdftotext where installed) and the CFDI e-mailed with the proposed
// subject (the .eml lands in the back-end stand-in's outbox). Screenshots
// of each step go to KVR_ARTIFACTS.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { artifacts, watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `#${tabs} a.nav-link:text-is('${caption}')`;

// One cycle of the process server's stand-in on the server's databases.
function cycle() {
  execFileSync(process.env.KVR_PROCESS_STANDIN, ["--db-ini", dbIni(), "--server-id", "e2e", "--once"],
               { stdio: "inherit", timeout: 60000 });
}
const dbIni = () => fs.readFileSync(process.env.KVR_DB_INI_FILE, "utf8").trim();

// The text of a PDF, or null where pdftotext is not installed.
function pdfText(file) {
  try {
    return execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });
  } catch (e) {
    if (e.code === "ENOENT") return null;
    throw e;
  }
}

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

  // The approved demo invoice, stamped by one cycle, opened again.
  cycle();
  const sales = await browser.newContext({ viewport: { width: 1366, height: 900 }, acceptDownloads: true });
  const invoice = await sales.newPage();
  watchAssets(invoice, failed);
  await signIn(invoice, base, "usuario", "usuario-demo-pass");
  await click(invoice, "#menuMain a.kvr-menu-link:text-is('Facturas x Cobrar')");
  await form(invoice, "frmPurchasesSalesQuery");
  await click(invoice, "#gridDataQuery tr[data-key='psm0007013']");
  await click(invoice, "[id='gridDataQuery.btn.edit']");
  await form(invoice, "frmPurchasesSalesEdit");
  await show(invoice, "tabsPager", "SAT");
  await shot(invoice, "stamped-invoice-sat");

  // Its PDF, named by the CFDI, with the issuer's RFC.
  const [download] = await Promise.all([invoice.waitForEvent("download", { timeout: 60000 }),
    invoice.click("#btnDownloadPDF")]);
  const name = download.suggestedFilename();
  assert.match(name, /^[A-Z0-9]*-EKU9003173C9-[A-ZÑ&0-9]{12,13}-[0-9A-F]{12}\.pdf$/, "the CFDI's file name");
  const saved = path.join(artifacts, "stamped-invoice.pdf");
  await download.saveAs(saved);
  assert.strictEqual(fs.readFileSync(saved).subarray(0, 5).toString(), "%PDF-");
  const text = pdfText(saved);
  if (text === null) console.log("pdftotext is not installed: the invoice's text is not read");
  else assert.ok(text.includes("EKU9003173C9"), "the issuer's RFC in the PDF:\n" + text);

  // E-mailed with the proposed subject: the PDF and the XML in the mail.
  assert.match(await invoice.inputValue("#ediEmailSubject"), /^CFDI Factura: /, "the proposed subject");
  const outbox = path.join(path.dirname(dbIni()), "outbox");
  const mails = () => (fs.existsSync(outbox) ? fs.readdirSync(outbox).filter((f) => f.endsWith(".eml")) : []);
  const before = mails().length;
  await invoice.fill("#ediEmailAddress", "compras@cliente-demo.example");
  await click(invoice, "#btnSendEmail");
  const sent = mails();
  assert.strictEqual(sent.length, before + 1, "one mail in the stand-in's outbox");
  const eml = fs.readFileSync(path.join(outbox, sent.sort().pop()), "utf8");
  const stem = name.slice(0, -4);
  for (const part of ["compras@cliente-demo.example", stem + ".pdf", stem + ".xml"])
    assert.ok(eml.includes(part), "the mail holds " + part);
  await shot(invoice, "stamped-invoice-mailed");
  await sales.close();
  await context.close();
  if (!failed.length) console.log("ok");
});
