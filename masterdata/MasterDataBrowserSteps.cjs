// Steps the master-data browser tests share: wait for a form, take a
// screenshot, click and wait for the server's answer, sign in to the main
// menu, find an entry of the menu.
"use strict";
const path = require("path");

const { artifacts, formShown: form, settled } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

// A click whose event the server has answered, the answer drawn.
async function click(page, selector) {
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.click(selector)]);
  await settled(page);
}

// Types `text` into the search box of the drop-down `name` until the option
// `value` is offered. A box the page has only just put in place may miss the
// first input on a loaded machine (its search handler not yet attached), so
// the text is typed again until the answer comes.
async function search(page, name, text, value) {
  const option = `select[name='${name}'] option[value='${value}']`;
  for (let attempt = 0; ; ++attempt) {
    await page.fill(`[id='${name}.$term']`, "");
    await page.fill(`[id='${name}.$term']`, text);
    try {
      await page.waitForSelector(option, { state: "attached", timeout: 5000 });
      return;
    } catch (e) {
      if (attempt >= 5) throw e;
    }
  }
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
    await page.click("[id='gridDataQuery.btn.select']");
  }
  await form(page, "frmMainMenu");
}

// An entry of the menu under the submenu `within`, and one found by its key
// (the demo super user's menu speaks English).
const entry = (within, caption) =>
  `li.kvr-menu-group:has(> .kvr-menu-group-title:text-is('${within}')) a.kvr-menu-link:text-is('${caption}')`;
const keyed = (key) => `#menuMain a.kvr-menu-link[hx-vals*='"p":"${key}"']`;

module.exports = { form, shot, click, search, signIn, entry, keyed };
