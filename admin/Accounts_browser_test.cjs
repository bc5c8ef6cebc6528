// The sign-in road in chromium: a wrong password, the right one, the company
// list, the main menu with the company, and back to the login; a new account,
// a password recovery that leaves her own password working, and her sign-in.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, runBrowserTest, formShown } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

runBrowserTest(async ({ browser, base, failed }) => {
  const page = await browser.newPage();
  page.on("pageerror", (e) => failed.push("page error: " + e.message));
  const form = (name) => formShown(page, name);
  const shot = (name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

  await page.goto(base);
  await form("frmLogin");
  await shot("login");
  await page.fill("#ediLoginName", "juan");
  await page.fill("#ediPass", "wrong");
  await page.click("#btnLogin");
  await page.waitForSelector(".kvr-note[data-kind='error']");
  assert.ok((await page.textContent("body")).includes("Usuario/password no valido"));

  await page.fill("#ediLoginName", "juan");
  await page.fill("#ediPass", 'Secreto "1" \\ ok');
  await page.click("#btnLogin");
  await form("frmEntitiesQuerySelect");
  await page.click("#gridDataQuery tr[data-key='en1aaaaaaa:le1aaaaaaa']");
  await page.waitForSelector("#gridDataQuery tr[data-key='en1aaaaaaa:le1aaaaaaa'].table-active");
  await shot("company-list");
  await page.click("[id='gridDataQuery.btn.select']");
  await form("frmMainMenu");
  assert.ok((await page.textContent("#regionBottom")).includes('(ent_alpha) Compañía "Uno"'));
  await shot("menu");

  await page.click("a:has-text('Cambiar de Entidad')");
  await form("frmLogin");

  // A new account, created on its own page, then used to sign in.
  const page2 = await browser.newPage();
  page2.on("pageerror", (e) => failed.push("page error: " + e.message));
  await page2.goto(base + "LoginCreateAccount.html");
  await page2.waitForSelector("#kvr-form[data-form='frmLoginCreateAccount']");
  await page2.fill("#ediNewUser", "lucia");
  await page2.fill("#ediNewEmail", "lucia@example.mx");
  await page2.fill("#ediNewPassword", "Lucia-2026");
  await page2.fill("#ediNewPasswordConfirm", "Lucia-2026");
  await page2.fill("#ediFullName", "Lucía Méndez");
  await page2.screenshot({ path: path.join(artifacts, "create-account.png"), fullPage: true });
  await page2.click("#btnCreateAccount");
  // Made: the sign-in comes next, with the notice.
  await page2.waitForSelector(".kvr-note[data-kind='success']");
  await page2.waitForSelector("#kvr-form[data-form='frmLogin']");
  // She asks for a new password: the page answers the same for any e-mail,
  // and her own password keeps working beside the mailed one.
  await page2.click("a:text-is('Recuperar password')");
  await page2.waitForSelector("#kvr-form[data-form='frmLoginPassRecovery']");
  await page2.fill("#ediEmail", "lucia@example.mx");
  await page2.press("#ediEmail", "Enter");
  await page2.waitForSelector(".kvr-note[data-kind='success']:has-text('Si la cuenta existe, recibirá un correo')");
  assert.equal(await page2.inputValue("#ediEmail"), "");
  await page2.screenshot({ path: path.join(artifacts, "password-recovery.png"), fullPage: true });
  await page2.click("a:text-is('Ingresar al sistema')");
  await page2.waitForSelector("#kvr-form[data-form='frmLogin']");
  await page2.fill("#ediLoginName", "lucia");
  await page2.fill("#ediPass", "Lucia-2026");
  await page2.click("#btnLogin");
  // No company yet: the entity access opens by itself.
  await page2.waitForSelector("#kvr-form[data-form='frmSecurityEntitiesAllow']");
  if (!failed.length) console.log("ok");
});
