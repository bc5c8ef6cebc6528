// What the master-data browser scripts share: waiting for a form, the
// screenshots, clicks the server has answered, signing in to the demo
// company, the menu's entries, tabs and the confirmation dialog.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const form = (page, name) => page.waitForSelector(`#kvr-form[data-form='${name}']`);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
const answered = (page) => page.waitForResponse((r) => r.url().includes("$/event"));

// A click whose event the server has answered.
async function click(page, selector) {
  await Promise.all([answered(page), page.click(selector)]);
}

// Signs in and reaches the main menu (through the company list when shown).
async function signIn(page, base, account, password) {
  await page.goto(base);
  await form(page, "frmLogin");
  await page.fill("#ediLoginName", account);
  await page.fill("#ediPass", password);
  await page.click("#btnLogin");
  await page.waitForSelector("#kvr-form[data-form='frmMainMenu'], #kvr-form[data-form='frmEntitiesQuerySelect']");
  if (await page.$("#kvr-form[data-form='frmEntitiesQuerySelect']")) {
    await click(page, "#gridDataQuery tr[data-key='ent0000001:cmp0000001']");
    await page.click("#btnSelect");
  }
  await form(page, "frmMainMenu");
}

// An entry of the menu under the submenu `within`; a tab of a tab control.
const entry = (within, caption) => `li:has(> span.nav-link:text-is('${within}')) a.nav-link:text-is('${caption}')`;
const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

// Answers the open confirmation, whose text is `text`, with its OK button.
async function confirm(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await click(page, "#kvr-dialog-ok");
}

module.exports = { form, shot, answered, click, signIn, entry, tab, confirm };
