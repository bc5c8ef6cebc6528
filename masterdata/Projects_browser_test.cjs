// Projects in chromium, signed in through the back-end stand-in: the demo
// administrator (approving is his) creates a project with two tasks, records an activity on the
// second task (picked through the task list filtered by the project),
// approves it, sends it to the demo SS document 1001 from the project and
// sees the document's number on the activity's row. Screenshots of each
// step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

// The steps the master-data scripts share (the company list's select
// button and the menu's markup as they now stand).
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "MasterDataBrowserSteps.cjs"));

async function tab(page, tabs, caption) {
  await click(page, `#${tabs} > ul .nav-link:text-is('${caption}')`);
  await page.waitForSelector(`#${tabs} > ul .nav-link.active:text-is('${caption}')`);
}

async function saved(page) {
  await click(page, "#btnToolBarPost");
  await page.waitForSelector(".kvr-note[data-kind='success']");
}

// A task typed on "Tarea" and kept on the way back to the grid.
async function addTask(page, description) {
  await click(page, "#btnInsertItems");
  await tab(page, "tabsTasks", "Tarea");
  await page.fill("#ediTaskDescription", description);
  await tab(page, "tabsTasks", "Cuadrícula");
  await page.waitForSelector(`#gridTasks td:text-is('${description}')`);
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "admin", "admin-demo-pass");

  // The project and its two tasks.
  await click(page, keyed("frmProjectsQuery"));
  await form(page, "frmProjectsQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='prj0003001']");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmProjectsEdit");
  await page.fill("#ediDescription", "Portal de clientes");
  await page.fill("#ediCode", "PRJ-002");
  await saved(page);
  await tab(page, "tabsPager", "Tareas");
  await addTask(page, "Diseño");
  await addTask(page, "Construcción");
  assert.strictEqual(await page.locator("#gridTasks tbody tr[data-key]").count(), 2);
  await shot(page, "projects-two-tasks");
  await click(page, "#btnToolBarBack");
  await form(page, "frmProjectsQuery");
  await click(page, "#btnToolBarBack");

  // An activity on the second task, approved.
  await click(page, keyed("frmActivitiesHistoryQuery"));
  await form(page, "frmActivitiesHistoryQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmActivitiesHistoryEdit");
  await page.fill("#ediSubject", "Maqueta del portal");
  await page.fill("#datStart", "2026-12-19");
  await page.fill("#numHours", "3");
  await page.fill("#numHours_Invoice", "2.5");
  await click(page, "#btnProjectTask");
  await form(page, "frmProjectsTasksQuery");
  await page.waitForSelector("#tabPager > ul .nav-link.active:text-is('Proyecto')");
  await click(page, "#gridProjects tr:has(td:text-is('Portal de clientes'))");
  await click(page, "#btnFilterProject");
  await page.waitForSelector("#tabPager > ul .nav-link.active:text-is('Tareas')");
  assert.strictEqual(await page.locator("#gridDataQuery tbody tr[data-key]").count(), 2, "the project's tasks only");
  await click(page, "#gridDataQuery tr:has(td:text-is('Construcción'))");
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmActivitiesHistoryEdit");
  await page.waitForFunction(() => document.querySelector("#txtTask_Project")?.value === "Portal de clientes");
  await saved(page);
  await click(page, "#btnToolBarApprove");
  await page.waitForSelector("#kvr-dialog-ok");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector(".kvr-note:has-text('Aprobado')");
  await shot(page, "projects-activity-approved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmActivitiesHistoryQuery");
  await click(page, "#btnToolBarBack");

  // Sent from the project to the SS document 1001.
  await click(page, keyed("frmProjectsQuery"));
  await form(page, "frmProjectsQuery");
  await click(page, "#gridDataQuery tr:has(td:text-is('Portal de clientes'))");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmProjectsEdit");
  await tab(page, "tabsPager", "Actividades");
  await click(page, "#gridActivities tr:has(td:text-is('Maqueta del portal'))");
  await page.fill("#ediSSNumber", "1001");
  await click(page, "#btnInvoiceIt");
  await page.waitForSelector(".kvr-note:has-text('Actividad enviada a la SS')");
  await page.waitForSelector("#gridActivities tr:has(td:text-is('Maqueta del portal')) td:text-is('1001')");
  await shot(page, "projects-activity-sent");
  await context.close();
  if (!failed.length) console.log("ok");
});
