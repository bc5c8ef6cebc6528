// Rights and share tokens in chromium, with the back-end stand-in: the demo
// administrator gives the "Usuarios" group A and I on "Certificados"
// through the list's security button, and the demo user, in a browser of
// his own, finds the list's add button on; the administrator adds a member
// through the group form's e-mail prompt; the super user "ana" issues the
// demo tenant's token in "Entidades Globales" and copies it into her own
// clipboard, and a new account pastes it into "Instala entidad" and reaches
// the demo company. Screenshots of the three editors go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest, formShown } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const form = (page, name) => formShown(page, name);
const note = (page, text) => page.locator(".kvr-note", { hasText: text }).first().waitFor();
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

async function selectRow(page, grid, key) {
  await page.click(`#${grid} tr[data-key='${key}']`);
  await page.waitForSelector(`#${grid} tr[data-key='${key}'].table-active`);
}

async function signIn(page, base, user, password) {
  await page.goto(base);
  await form(page, "frmLogin");
  await page.fill("#ediLoginName", user);
  await page.fill("#ediPass", password);
  await page.click("#btnLogin");
}

async function chooseCompany(page, key) {
  await form(page, "frmEntitiesQuerySelect");
  await selectRow(page, "gridDataQuery", key);
  await page.click("[id='gridDataQuery.btn.select']");
  await form(page, "frmMainMenu");
}

// The menu's entry for a form, found by its key: whatever language the
// user's menu speaks.
async function menu(page, name) {
  await page.click(`#menuMain a.kvr-menu-link[hx-vals*='"p":"${name}"']`);
  await form(page, name);
}

// A check box of the rights editor, clicked and answered by the server.
async function tick(page, id) {
  await page.click(`#${id}`);
  await page.waitForFunction((i) => {
    const box = document.getElementById(i);
    return box && box.checked && !document.querySelector(".htmx-request");
  }, id);
}

runBrowserTest(async ({ browser, base, failed }) => {
  const open = async (options) => {
    const context = await browser.newContext(options || {});
    const page = await context.newPage();
    watchAssets(page, failed);
    return page;
  };

  // The administrator grants the rights through the list's security button.
  const admin = await open();
  await signIn(admin, base, "admin", "admin-demo-pass");
  await chooseCompany(admin, "ent0000001:cmp0000001");
  await menu(admin, "frmCertificatesQuery");
  await admin.click("#btnToolBarExtendedSecurity");
  await form(admin, "frmFormSecurity");
  assert.strictEqual(await admin.inputValue("#txtFormName"), "frmCertificatesQuery");
  const usuarios = admin.locator("#gridItems tbody tr", { hasText: "Usuarios" });
  await usuarios.click();
  await admin.waitForSelector("#gridItems tbody tr.table-active");
  await admin.click("[id='gridItems.btn.edit']");
  await admin.waitForSelector("#chkActive:not([disabled])");
  assert.strictEqual(await admin.inputValue("#ediGroupName"), "Usuarios");
  await tick(admin, "chkInsert");
  await tick(admin, "chkActive");
  await shot(admin, "rights-editor");
  await admin.click("#btnToolBarPost");
  await note(admin, "Guardado");
  await admin.waitForSelector("#gridItems");
  const letters = await admin.locator("#gridItems tbody tr", { hasText: "Usuarios" }).locator("td").allTextContents();
  assert.deepStrictEqual(letters.slice(1, 4), ["1", "0", "1"], "Acceso, Editar, Insertar of the group");
  await admin.click("#btnToolBarBack");
  await form(admin, "frmCertificatesQuery");

  // The demo user, in a browser of his own, may now add certificates.
  const user = await open();
  await signIn(user, base, "usuario", "usuario-demo-pass");
  await chooseCompany(user, "ent0000001:cmp0000001");
  await menu(user, "frmCertificatesQuery");
  await user.waitForSelector("[id='gridDataQuery.btn.add']");
  assert.ok(await user.locator("[id='gridDataQuery.btn.edit']").isDisabled(), "no E, the edit button is off");

  // The group form: a member by the e-mail prompt (Enter answers it).
  await admin.click("#btnToolBarBack");
  await form(admin, "frmMainMenu");
  await menu(admin, "frmSecurityUserGroups");
  await selectRow(admin, "gridDataQuery", "grp0000002");
  await admin.click("[id='gridDataQuery.btn.edit']");
  await form(admin, "frmSecurityUserGroupsEdit");
  await admin.click("#tabsPager a.nav-link:text-is('Usuarios')");
  await admin.click("#btnAddUsereMail");
  await admin.waitForSelector("#kvr-dialog-str");
  assert.strictEqual(await admin.evaluate(() => document.activeElement.id), "kvr-dialog-str", "the prompt takes the focus");
  await admin.fill("#kvr-dialog-str", "usuario@demo.example");
  await admin.press("#kvr-dialog-str", "Enter");
  await note(admin, "Alta previamente: usuario@demo.example");
  await admin.waitForSelector("#gridUsers tr[data-key='usr0000002']");
  await shot(admin, "group-editor");

  // The super user issues the demo tenant's token and copies it.
  const superUser = await open({ permissions: ["clipboard-read", "clipboard-write"] });
  await signIn(superUser, base, "ana", "ana-pass");
  await chooseCompany(superUser, "en1aaaaaaa:le1aaaaaaa");
  await menu(superUser, "frmKVRStoreEntitiesQuery");
  await selectRow(superUser, "gridDataQuery", "ent0000001");
  await superUser.click("[id='gridDataQuery.btn.edit']");
  await form(superUser, "frmKVRStoreEntitiesEdit");
  await superUser.click("#btnCreateNewPin");
  await superUser.waitForFunction(() => document.getElementById("memTokenAcces").value.split(".").length === 3);
  const token = await superUser.inputValue("#memTokenAcces");
  await shot(superUser, "tenant-editor");
  await superUser.click("#btnCopyPIN");
  await note(superUser, "Copiado");
  const copied = await superUser.evaluate(() => navigator.clipboard.readText());
  assert.strictEqual(copied, token, "the user's own clipboard holds the token");

  // A new account pastes it and reaches the demo company.
  const newcomer = await open();
  await newcomer.goto(base + "LoginCreateAccount.html");
  await form(newcomer, "frmLoginCreateAccount");
  await newcomer.fill("#ediNewUser", "nuevo");
  await newcomer.fill("#ediNewEmail", "nuevo@example.mx");
  await newcomer.fill("#ediNewPassword", "Nuevo-2026");
  await newcomer.fill("#ediNewPasswordConfirm", "Nuevo-2026");
  await newcomer.fill("#ediFullName", "Nuevo Usuario");
  await newcomer.click("#btnCreateAccount");
  await newcomer.waitForSelector(".kvr-note[data-kind='success']");
  await form(newcomer, "frmLogin");
  await newcomer.fill("#ediLoginName", "nuevo");
  await newcomer.fill("#ediPass", "Nuevo-2026");
  await newcomer.click("#btnLogin");
  await form(newcomer, "frmSecurityEntitiesAllow");
  await newcomer.focus("#memTokenAcces");
  await newcomer.keyboard.insertText(copied);
  await newcomer.click("#btnInstall");
  await note(newcomer, "Token Instalado Correctamente");
  await newcomer.click("#btnToolBarBack");
  await chooseCompany(newcomer, "ent0000001:cmp0000001");
  assert.ok((await newcomer.textContent("#regionBottom")).includes("(ent_demo) Empresa Demo"));
  if (!failed.length) console.log("ok");
});
