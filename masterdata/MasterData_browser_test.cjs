// The master-data catalogues in chromium, signed in through the back-end
// stand-in: the super user finds "USD" among the SAT currencies of his
// module; the plain demo user, who has no such module, adds a group code of
// kind "Proj03" from the group-code types and a bank. Screenshots of each
// step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, entry, keyed } = require(path.join(__dirname, "MasterDataBrowserSteps.cjs"));

runBrowserTest(async ({ browser, base, failed }) => {
  // The super user searches the SAT currencies.
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "super", "super-demo-pass");
  assert.strictEqual(await page.locator("#menuMain .kvr-module-title:text-is('SU')").count(), 1);
  await click(page, keyed("frmSATmonedaQuery"));
  await form(page, "frmSATmonedaQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='MXN']");
  await page.fill("[name='gridDataQuery.$s.c_Moneda']", "USD");
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")),
                     page.press("[name='gridDataQuery.$s.c_Moneda']", "Enter")]);
  await page.waitForSelector("#gridDataQuery tr[data-key='MXN']", { state: "detached" });
  await page.waitForSelector("#gridDataQuery tr[data-key='USD']");
  assert.strictEqual(await page.locator("#gridDataQuery tbody tr[data-key]").count(), 1);
  await shot(page, "masterdata-super-sat-usd");
  await context.close();

  // The plain demo user: no super user's module; a group code and a bank.
  const context2 = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const user = await context2.newPage();
  watchAssets(user, failed);
  await signIn(user, base, "usuario", "usuario-demo-pass");
  assert.strictEqual(await user.locator("#menuMain .kvr-module-title:text-is('SU')").count(), 0);
  assert.strictEqual(await user.locator("#menuMain :text-is('SAT Catálogos')").count(), 0);
  await shot(user, "masterdata-user-menu");

  await click(user, entry("Catálogos de Mis Entidades Legales", "Códigos de Grupo"));
  await form(user, "frmGroupCodesQueryTypes");
  await click(user, "#gridDataQuery .kvr-pager button:has(i.bi-chevron-right)");
  await click(user, "#gridDataQuery tr[data-key='Proj03']");
  await click(user, "[id='gridDataQuery.btn.edit']");
  await form(user, "frmGroupCodesQuery");
  await user.waitForSelector("#gridDataQuery tr[data-key='grc0000003']");
  await click(user, "[id='gridDataQuery.btn.add']");
  await form(user, "frmGroupCodesEdit");
  await user.fill("#ediItem", "Urgente");
  await click(user, "#btnToolBarPost");
  await user.waitForSelector(".kvr-note[data-kind='success']");
  await shot(user, "masterdata-user-group-code");
  await click(user, "#btnToolBarBack");
  await form(user, "frmGroupCodesQuery");
  await user.waitForSelector("#gridDataQuery td:text-is('Urgente')");
  assert.strictEqual(await user.locator("#gridDataQuery tbody tr[data-key]").count(), 2, "the kind's two codes");
  await click(user, "#btnToolBarBack");
  await form(user, "frmGroupCodesQueryTypes");
  await click(user, "#btnToolBarBack");

  await click(user, entry("Catálogos de Tesorería", "Bancos"));
  await form(user, "frmBanksQuery");
  await user.waitForSelector("#gridDataQuery tr[data-key='bnk0000001']");
  await click(user, "[id='gridDataQuery.btn.add']");
  await form(user, "frmBanksEdit");
  await user.fill("#ediDescription", "Banorte");
  await user.fill("#ediBank", "072");
  await user.fill("#ediDescription_Short", "Banorte");
  await click(user, "#btnToolBarPost");
  await user.waitForSelector(".kvr-note[data-kind='success']");
  await shot(user, "masterdata-user-bank");
  await click(user, "#btnToolBarBack");
  await form(user, "frmBanksQuery");
  await user.waitForSelector("#gridDataQuery td:text-is('Banorte')");
  await shot(user, "masterdata-user-banks");
  await context2.close();
  if (!failed.length) console.log("ok");
});
