// The contract engine's batch runs in chromium, signed in through the
// back-end stand-in as the plain demo user, as a new user would go:
// "Procesos" of the pawn system, the interest in favour over the demo
// contracts and a second press the same day, then the automatic renewals
// (the current demo contract's advance and its credit cover its renewal);
// the memo's texts; the workbook's rerun, with no stored parameters, quiet. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, keyed("addon_Pelu_formFunctionOP"));
  await form(page, "FunctRepOP");
  await page.waitForSelector("#btnInteresFavor");
  await shot(page, "pawnshop-processes");

  // Every advance of an active contract earns its credit once a day.
  await click(page, "#btnInteresFavor");
  assert.strictEqual(await page.inputValue("#Memo"), "OK");
  await shot(page, "pawnshop-interest-in-favour");
  await click(page, "#btnInteresFavor");
  assert.strictEqual(await page.inputValue("#Memo"), "OK");

  // The renewals the advances cover.
  await click(page, "#btnRefrendoAutomatico");
  assert.strictEqual(await page.inputValue("#Memo"), "OK");
  await shot(page, "pawnshop-automatic-renewals");

  // The workbook's rerun: without a stored parameter row it does nothing.
  await click(page, "#BtnFunctionRepOP");
  assert.strictEqual(await page.locator("text=Módulo no disponible").count(), 0);
  await shot(page, "pawnshop-workbook-rerun");
  await context.close();
});
