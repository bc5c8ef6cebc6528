// The CFDI printout in chromium, as a new user meets it: a stamped CFDI 3.3
// uploaded on an edit form's attachments tab and downloaded back; the
// archive holds the XML as uploaded and its PDF, both named after the
// tenant and the record, and the PDF shows the receipt's stamp. Screenshots
// and the downloaded files go to KVR_ARTIFACTS.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { artifacts, watchAssets, brokenImages, runBrowserTest, unzip } = require(
  path.join(__dirname, "..", "..", "..", "tests", "e2e", "support.cjs"));

const sample = path.join(process.env.KVR_REFERENCE_DIR, "samples", "satcfdi", "comprobante33", "cfdv33-signed-tfd.xml");
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await page.goto(base);
  await page.waitForSelector("#kvr-form[data-form='frmTestCatalogueQuery']");
  // the record, opened from the list as a user does
  await page.click("#gridDataQuery tr[data-key='e1']");
  await page.waitForSelector("#gridDataQuery tr[data-key='e1'].table-active");
  await page.click("[id='gridDataQuery.btn.edit']");
  await page.waitForSelector("#kvr-form[data-form='frmTestCatalogueEdit']");
  await page.click("#tabsPager .nav-link:text-is('Documentos Anexos')");
  await page.waitForSelector("#tabsPager .nav-link.active:text-is('Documentos Anexos')");
  const xml = fs.readFileSync(sample);
  await page.setInputFiles("[id='btnAttachmentsUpload.$file']", { name: "factura.xml", mimeType: "text/xml", buffer: xml });
  const row = page.locator("#gridAttachments tbody tr", { hasText: "factura.xml" });
  try {
    await row.waitFor();
  } catch (e) {
    await shot(page, "cfdiprint-upload-failed");
    throw e;
  }
  await shot(page, "cfdiprint-attachment");
  await page.click(`#gridAttachments tr[data-key='${await row.getAttribute("data-key")}']`);
  const [download] = await Promise.all([
    page.waitForEvent("download", { timeout: 60000 }),
    page.click("[id='gridAttachments.btn.download']"),
  ]);
  assert.strictEqual(download.suggestedFilename(), "factura.xml.zip");
  const saved = path.join(artifacts, "cfdiprint-download.zip");
  await download.saveAs(saved);
  const entries = unzip(fs.readFileSync(saved));
  assert.deepStrictEqual(entries.map((e) => e.name), ["e1e1.xml", "e1e1.pdf"], "the XML and its printout");
  assert.ok(entries[0].data.equals(xml), "the XML as uploaded");
  const pdf = path.join(artifacts, "cfdiprint-download.pdf");
  fs.writeFileSync(pdf, entries[1].data);
  const text = execFileSync("pdftotext", [pdf, "-"]).toString().replace(/\s+/g, "");
  for (const want of ["ea8152af-b116-4812-817a-3b4f9617c99c", "BASJ600902KL9", "1,500.00", "FACTURA"])
    assert.ok(text.includes(want), "the printout shows " + want);
  execFileSync("pdftoppm", ["-r", "60", "-f", "1", "-l", "1", "-png", pdf, path.join(artifacts, "cfdiprint-pdf")]);
  assert.deepStrictEqual(await brokenImages(page), [], "broken images");
  console.log(failed.length ? "CFDI printout browser test: every step ran, with failures:"
    : "CFDI printout browser test passed; screenshots in " + artifacts);
});
