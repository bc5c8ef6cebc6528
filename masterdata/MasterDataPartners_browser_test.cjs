// Partners, items and the fast view in chromium, signed in through the
// back-end stand-in as the plain demo user: a new customer with a picture,
// a new item with its price, currency, tax, unit and a picture, then the
// customer found in the fast view. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "MasterDataBrowserSteps.cjs"));
const tab = (caption) => `#tabsPager a.nav-link:text-is('${caption}')`;
// A 1x1 picture.
const png = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");

// A row chosen in the list a picker opens, back on the editor.
async function pick(page, picker, list, key, editor) {
  await click(page, `#${picker}`);
  await form(page, list);
  await click(page, `#gridDataQuery tr[data-key='${key}']`);
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, editor);
}

// A picture chosen through the file chooser of the upload control.
async function uploadPicture(page, control) {
  const input = `[id='${control}.$file']:not([disabled])`;
  await page.waitForSelector(input);
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click(input)]);
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/")),
                     chooser.setFiles({ name: "foto.png", mimeType: "image/png", buffer: png })]);
  await page.waitForSelector(`[id='${control}.$file']`);
  assert.strictEqual(await page.locator(".kvr-note[data-kind='error']").count(), 0, "the picture is taken");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // A customer with a picture.
  await click(page, keyed("frmContactsLegalEntityQuery"));
  await form(page, "frmContactsLegalEntityQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='cle0002001']");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmContactsLegalEntityEdit");
  await page.fill("#ediCode", "CLI-900");
  await page.fill("#ediName", "Cliente del Navegador SA");
  await page.fill("#ediTax_Id", "CNA010101AA1");
  await page.selectOption("#cboRole_Customer_Debtor", "5");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  await click(page, tab("Imágenes"));
  await uploadPicture(page, "btnUploadFoto1");
  await shot(page, "partners-customer-picture");
  await click(page, "#btnToolBarBack");
  await form(page, "frmContactsLegalEntityQuery");
  await page.waitForSelector("#gridDataQuery td:text-is('Cliente del Navegador SA')");
  await click(page, "#btnToolBarBack");

  // An item with its price and a picture.
  await click(page, keyed("frmItemsQuery"));
  await form(page, "frmItemsQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='itm0002001']");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmItemsEdit");
  await page.fill("#ediItem_Number", "PROD-900");
  await page.fill("#ediDescription", "Monitor de 24 pulgadas");
  await page.fill("#numPrice_Level_A", "3500");
  await pick(page, "selectCurrencies", "frmCurrenciesQuery", "cur0000001", "frmItemsEdit");
  await pick(page, "btnSalesTax1", "frmTaxesQuery", "tax0000001", "frmItemsEdit");
  assert.strictEqual(await page.inputValue("#txtCurrency"), "Peso Mexicano");
  assert.strictEqual(await page.inputValue("#txtTaxSales1"), "IVA 16%");
  await click(page, tab("Inventarios"));
  await pick(page, "btnMeasurements", "frmMeasurementsQuery", "mea0000001", "frmItemsEdit");
  assert.strictEqual(await page.inputValue("#txtMeasure"), "Pieza");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  await click(page, tab("Imágenes"));
  await uploadPicture(page, "btnUploadFoto1");
  await shot(page, "partners-item-picture");
  await click(page, "#btnToolBarBack");
  await form(page, "frmItemsQuery");
  await page.waitForSelector("#gridDataQuery td:text-is('Monitor de 24 pulgadas')");
  await click(page, "#btnToolBarBack");

  // The customer in the fast view.
  await click(page, keyed("frmFastView"));
  await form(page, "frmFastViewQuery");
  assert.strictEqual(await page.locator("[id='gridDataQuery.btn.add']").count(), 0, "no partner made here");
  const row = "#gridDataQuery tr:has(td:text-is('Cliente del Navegador SA'))";
  await page.waitForSelector(row);
  await click(page, row);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmFastViewEdit");
  assert.strictEqual(await page.inputValue("#txtName"), "Cliente del Navegador SA");
  assert.strictEqual(await page.inputValue("#txtTax_Id"), "CNA010101AA1");
  await shot(page, "partners-fast-view");
  await context.close();
  if (!failed.length) console.log("ok");
});
