// The inventory in chromium, signed in through the back-end stand-in as the
// demo administrator (approving is his): a receipt ("In") of two lines created and approved, the
// kardex of the demo stock item with the movements of a balance downloaded
// as "Detalle.xlsx", and the accounting schedule of the demo asset
// generated. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const { form, shot, click, search, signIn, keyed } = require(path.join(__dirname, "MasterDataBrowserSteps.cjs"));

const answered = (page) => page.waitForResponse((r) => r.url().includes("$/event"));
// A tab of the tab control `tabs` by its caption.
const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

// Answers the open confirmation, whose text is `text`, with its OK button.
async function confirm(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await click(page, "#kvr-dialog-ok");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "admin", "admin-demo-pass");

  // A receipt of two lines, saved and approved.
  await click(page, keyed("frmInventoriesTransactionsQuery"));
  await form(page, "frmInventoriesTransactionsQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='itr0004001']");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmInventoriesTransactionsEdit");
  await page.selectOption("select[name='cboType_Code']", "In");
  await page.fill("#ediDescription", "Compra de reposición");
  for (const [quantity, value] of [["4", "600"], ["2", "300"]]) {
    await click(page, "#btnInsertItems");
    await page.waitForSelector(tab("tabsItems", "Producto") + ".active");
    await page.fill("#ediQuantity", quantity);
    await page.fill("#ediValue", value);
  }
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#gridItems tbody tr[data-key] >> nth=1");
  await shot(page, "inventory-transaction-lines");
  await click(page, "#btnToolBarApprove");
  await confirm(page, "Desea Aprobar el documento!");
  await page.waitForSelector("#btnInsertItems[disabled]");
  await shot(page, "inventory-transaction-approved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmInventoriesTransactionsQuery");
  assert.strictEqual(await page.locator("#gridDataQuery tbody tr[data-key]").count(), 2);
  await click(page, "#btnToolBarBack");

  // The kardex of the demo stock item, one balance's movements downloaded.
  await click(page, keyed("frmInventoryKardexQuery"));
  await form(page, "frmInventoryKardexQuery");
  await search(page, "ddwDetailsItems", "PROD", "itm0002001");
  await Promise.all([answered(page), page.selectOption("select[name='ddwDetailsItems']", "itm0002001")]);
  await page.waitForSelector("#gridKardexMaster tr[data-key='kdx0004001']");
  await page.waitForSelector("#gridKardexMaster tr[data-key='kdx0004002']");
  await shot(page, "inventory-kardex-balances");
  await click(page, "#gridKardexMaster tr[data-key='kdx0004001']");
  await click(page, "[id='gridKardexMaster.btn.edit']");
  await page.waitForSelector("#gridKardexDetail tr[data-key='kdd0004001']");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btnExportBalances")]);
  assert.strictEqual(download.suggestedFilename(), "Detalle.xlsx");
  const saved = path.join(artifacts, "inventory-Detalle.xlsx");
  await download.saveAs(saved);
  assert.ok(require("fs").statSync(saved).size > 0);
  await shot(page, "inventory-kardex-detail");
  await click(page, "#btnToolBarBack");

  // The demo asset's accounting schedule generated again.
  await click(page, keyed("frmFixedAssetsItemsQuery"));
  await form(page, "frmFixedAssetsItemsQuery");
  await click(page, "#gridDataQuery tr[data-key='fai0004001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmFixedAssetsItemsEdit");
  await click(page, tab("tabsPager", "Tabla de Depreciación Contable"));
  await page.waitForSelector("#gridDepreciationAccountingTable tbody tr[data-key]");
  await page.fill("#ediPeriodsAccounting", "24");
  await click(page, "#btnCalcAccounting");
  await page.waitForSelector("#gridDepreciationAccountingTable td:text-is('1,500.00')");
  await shot(page, "inventory-fixed-asset-schedule");
  await context.close();
  if (!failed.length) console.log("ok");
});
