// The certificate store in chromium: the company's list (another company's
// row stays out), a new record that takes a certificate and then its key
// through the two upload controls of the page, a wrong password and a file
// that is not a certificate refused with the record unchanged, a new
// certificate that drops the key, and the list again with the one row. The
// password never comes back in the page; no asset request fails. A
// screenshot of the edit form goes to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, brokenImages, runBrowserTest, formShown } = require(
  path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));

const certs = path.join(process.env.KVR_REFERENCE_DIR, "certs");
const password = "12345678a";
const ownNumber = "30001000000500003416";  // EKU9003173C9.cer
const alienNumber = "30001000000300023705";  // the other company's row

const form = (page, name) => formShown(page, name);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

function rowKeys(page) {
  return page.$$eval("#gridDataQuery tbody tr[data-key]", (rows) => rows.map((r) => r.dataset.key));
}

// The read-only boxes of the form, by their labels' meaning.
async function boxes(page) {
  const v = (id) => page.inputValue("#" + id);
  return {
    cer: await v("ediPublicNumberCert"), key: await v("ediPrivateNumberCer"), type: await v("ediType"),
    from: await v("ediValidFrom"), to: await v("ediValidTo"),
    uploadNumber: await v("ediPublicNumberUpload"), keyNumber: await v("ediPrivateNumber"),
  };
}

// Waits until the boxes show these values (the others are not looked at).
async function waitBoxes(page, want, what) {
  try {
    await page.waitForFunction((w) => Object.entries(w).every(([id, value]) => {
      const el = document.getElementById(id);
      return el && el.value === value;
    }), want, { timeout: 10000 });
  } catch (e) {
    const got = {};
    for (const id of Object.keys(want)) got[id] = await page.inputValue("#" + id);
    assert.deepStrictEqual(got, want, what);
  }
}

// Chooses a file in an upload control as a user does, through the file
// chooser its click opens; htmx posts it on the change.
async function upload(page, control, file) {
  const input = `[id='${control}.$file']:not([disabled])`;
  await page.waitForSelector(input);
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click(input)]);
  await chooser.setFiles(path.join(certs, file));
}

// The alert an upload answered with, then closed with its OK button.
async function alertText(page) {
  await page.waitForSelector("#kvr-dialog-ok", { timeout: 10000 });
  const text = (await page.textContent("#kvr-dialog .card-body")).trim();
  await page.click("#kvr-dialog-ok");
  await page.waitForSelector("#kvr-dialog-ok", { state: "detached" });
  return text;
}

async function noAlert(page) {
  assert.strictEqual(await page.locator("#kvr-dialog-ok").count(), 0,
    "no alert: " + (await page.textContent("#kvr-dialog")));
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);

  // The list: the other company's certificate is not there.
  await page.goto(base);
  await form(page, "frmCertificatesQuery");
  await page.waitForSelector("#gridDataQuery");
  assert.deepStrictEqual(await rowKeys(page), [], "the company has no certificate yet");
  assert.ok(!(await page.content()).includes(alienNumber), "another company's number is not shown");

  // A new record: nothing uploaded yet.
  await page.click("[id='gridDataQuery.btn.add']");
  await form(page, "frmCertificatesEdit");
  await page.waitForSelector("#tabsPager .nav-link.active:text-is('Certificado')");
  await waitBoxes(page, { ediPublicNumberCert: "--", ediPrivateNumberCer: "--", ediPrivateNumber: "--" }, "a new record");

  // The certificate: its number in the record's box and, with the page
  // rendered again, in the upload group's box.
  await upload(page, "btnUploadPublic", "EKU9003173C9.cer");
  await waitBoxes(page, { ediPublicNumberCert: ownNumber, ediPublicNumberUpload: ownNumber }, "after the certificate");
  await noAlert(page);
  assert.strictEqual(await page.inputValue("#ediPrivateNumberCer"), "--");

  // Its key, with the password typed; the certificate is still chosen in
  // the other control of the page.
  await page.fill("#ediPassword", password);
  await upload(page, "btnUploadPrivate", "EKU9003173C9.key");
  try {
    await waitBoxes(page, { ediPrivateNumberCer: ownNumber, ediPrivateNumber: ownNumber, ediType: "CSD" }, "after the key");
  } catch (e) {
    const alert = await page.locator("#kvr-dialog .card-body").textContent().catch(() => "");
    throw new Error(e.message + (alert ? "\nalert: " + alert.trim() : ""));
  }
  await noAlert(page);
  const complete = await boxes(page);
  assert.ok(complete.from && complete.to, "the validity dates are shown: " + JSON.stringify(complete));
  assert.strictEqual(await page.inputValue("#ediPassword"), "", "the password box is empty after the upload");
  assert.ok(!(await page.content()).includes(password), "the password is nowhere in the page");
  await shot(page, "certificates-edit");

  // A wrong password: refused, nothing changes.
  await page.fill("#ediPassword", "12345678b");
  await upload(page, "btnUploadPrivate", "EKU9003173C9.key");
  assert.strictEqual(await alertText(page), "Error: Es posible que la clave no sea la correcta");
  assert.deepStrictEqual(await boxes(page), complete, "a wrong password changes nothing");
  assert.strictEqual(await page.inputValue("#ediPassword"), "");

  // A file that is not a certificate: refused, nothing changes.
  await upload(page, "btnUploadPublic", "certificate-with-error.pem");
  assert.strictEqual(await alertText(page), "Error: El archivo no es un certificado válido");
  assert.deepStrictEqual(await boxes(page), complete, "a broken certificate changes nothing");

  // The certificate again: a new certificate drops the key, its kind and dates.
  await upload(page, "btnUploadPublic", "EKU9003173C9.cer");
  await waitBoxes(page, {
    ediPublicNumberCert: ownNumber, ediPublicNumberUpload: ownNumber, ediPrivateNumberCer: "--",
    ediPrivateNumber: "--", ediType: "", ediValidFrom: "", ediValidTo: "",
  }, "after the certificate again");
  await noAlert(page);

  // Back on the list: the one row of the company.
  await page.click("#btnToolBarBack");
  await form(page, "frmCertificatesQuery");
  await page.waitForFunction(() => document.querySelectorAll("#gridDataQuery tbody tr[data-key]").length > 0);
  const keys = await rowKeys(page);
  assert.strictEqual(keys.length, 1, "one row: " + JSON.stringify(keys));
  assert.ok(!keys.includes("alien"));
  assert.ok((await page.textContent(`#gridDataQuery tr[data-key='${keys[0]}']`)).includes(ownNumber));

  assert.deepStrictEqual(await brokenImages(page), [], "broken images");
  console.log(failed.length ? "certificates browser test: every step ran, with failures:"
    : "certificates browser test passed; screenshot in " + artifacts);
});
