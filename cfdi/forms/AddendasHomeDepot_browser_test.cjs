// The Home Depot addenda in chromium, as a new user goes: the demo "admin"
// opens the demo invoice, presses "Generar", takes the tab "Home Depot",
// fills its grid with "Llenar Datos", types the buyer's article number (SKU)
// of the first line and the order number, and saves; the invoice's "XML
// Addenda" tab then shows a requestForPayment whose first gtin is that SKU.
// Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, brokenImages, runBrowserTest, formShown } = require(
  path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));

const shot = async (page, name) => {
  await page.waitForTimeout(300);  // the tabs' colours fade for a moment
  await page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
};
const tab = (caption) => `#tabsPager .nav-link:text-is('${caption}')`;
const invoice = "ein0013001";
const skuCell = "input[name='gridHomeDepot.$c.SKUHomeDepot.1']";

// A click whose event the server has answered.
async function click(page, selector) {
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.click(selector)]);
}

async function signIn(page, base, account, password) {
  await page.goto(base);
  await formShown(page, "frmLogin");
  await page.fill("#ediLoginName", account);
  await page.fill("#ediPass", password);
  await page.click("#btnLogin");
  await page.waitForSelector("#kvr-form[data-form='frmMainMenu'], #kvr-form[data-form='frmEntitiesQuerySelect']");
  if (await page.$("#kvr-form[data-form='frmEntitiesQuerySelect']")) {
    await click(page, "#gridDataQuery tr[data-key='ent0000001:cmp0000001']");
    await page.click("[id='gridDataQuery.btn.select']");
  }
  await formShown(page, "frmMainMenu");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);

  await signIn(page, base, "admin", "admin-demo-pass");
  await click(page, "#menuMain a.kvr-menu-link:text-is('CFDIs Emitidos')");
  await page.waitForSelector(`#gridDataQuery tr[data-key='${invoice}']`);
  await click(page, `#gridDataQuery tr[data-key='${invoice}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await page.waitForSelector(tab("XML Addenda"));
  await click(page, tab("XML Addenda"));
  await page.waitForSelector("#btnAddenda:not([disabled])");

  // "Generar", then the tab "Home Depot": its grid starts empty.
  await click(page, "#btnAddenda");
  await formShown(page, "frmTemplateAddendas");
  await click(page, tab("Home Depot"));
  await page.waitForSelector(`${tab("Home Depot")}.active`);
  await page.waitForSelector("#btnHomeDepotFill");
  await formShown(page, "frmTemplateAddendas");
  assert.strictEqual(await page.$(skuCell), null, "the grid starts empty");
  await shot(page, "addendas-homedepot-1-tab");

  // "Llenar Datos": one row per concept of the invoice, its tax proposed.
  await click(page, "#btnHomeDepotFill");
  await page.waitForSelector(skuCell);
  await formShown(page, "frmTemplateAddendas");  // the answer's controls wired before the save
  const rows = await page.$$eval("#gridHomeDepot tbody tr", (trs) => trs.length);
  assert.strictEqual(rows, 3, "one row per concept");
  assert.strictEqual(await page.inputValue("input[name='gridHomeDepot.$c.Tipo_Impuesto.1']"), "VAT");
  await page.fill("#ediHomeDepotPedidoNumero", "4500012345");
  await page.fill(skuCell, "1002003");
  await shot(page, "addendas-homedepot-2-filled");
  await click(page, "#btnToolBarPost");

  // Back on the invoice: its CFDI holds the request for payment.
  await page.waitForSelector("#btnAddenda");
  if (!(await page.$(`${tab("XML Addenda")}.active`))) await click(page, tab("XML Addenda"));
  await page.waitForFunction(() => {
    const memo = document.querySelector("#memoXMLAddenda");
    return memo && memo.value.includes("<requestForPayment");
  });
  const xml = await page.inputValue("#memoXMLAddenda");
  const gtin = /<gtin>([^<]*)<\/gtin>/.exec(xml);
  assert.ok(gtin, "a gtin in: " + xml.slice(-600));
  assert.strictEqual(gtin[1], "1002003", "the first gtin is the SKU typed");
  assert.ok(xml.includes('<referenceIdentification type="ON">4500012345</referenceIdentification>'),
    "the order number is there");
  assert.ok(xml.includes('UUID="1FBA4626-947B-49AC-BCD4-A4AF266B3DBF"'), "the stamp is there");
  await shot(page, "addendas-homedepot-3-invoice-after");

  assert.deepStrictEqual(await brokenImages(page), [], "broken images");
  await context.close();
  console.log(failed.length ? "Home Depot addenda browser test: every step ran, with failures:"
    : "Home Depot addenda browser test passed; screenshots in " + artifacts);
});
