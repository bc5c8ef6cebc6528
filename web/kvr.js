// The browser side of the event protocol: side effects the server sends as
// HX-Trigger events, error answers as notifications, notifications that fade.
(function () {
  "use strict";
  function note(kind, text) {
    var area = document.getElementById("kvr-notify");
    if (!area) return;
    var d = document.createElement("div");
    d.className = "alert kvr-note " + (kind === "error" ? "alert-danger" : kind === "success" ? "alert-success" : "alert-info");
    d.setAttribute("role", "alert");
    d.setAttribute("data-kind", kind);
    d.textContent = text;
    area.appendChild(d);
    arm(d);
  }
  function arm(el) {
    if (el.dataset.armed) return;
    el.dataset.armed = "1";
    setTimeout(function () { el.remove(); }, el.dataset.kind === "error" ? 10000 : 5000);
    el.addEventListener("click", function () { el.remove(); });
  }
  function armAll() { document.querySelectorAll("#kvr-notify .kvr-note").forEach(arm); }
  document.addEventListener("DOMContentLoaded", function () {
    armAll();
    var body = document.body;
    body.addEventListener("htmx:afterSettle", armAll);
    body.addEventListener("htmx:oobAfterSwap", armAll);
    body.addEventListener("kvr-download", function (e) {
      var a = document.createElement("a");
      a.href = e.detail.value;
      a.download = "";
      document.body.appendChild(a);
      a.click();
      a.remove();
    });
    body.addEventListener("kvr-navigate", function (e) { window.location.assign(e.detail.value); });
    body.addEventListener("htmx:responseError", function (e) {
      var x = e.detail.xhr;
      note("error", (x && x.responseText) || "Error de comunicación");
    });
    body.addEventListener("htmx:sendError", function () { note("error", "Error: el servidor no responde"); });
    // Shift+click on a grid header adds the column to the sort instead of
    // sorting by it alone.
    body.addEventListener("htmx:configRequest", function (e) {
      var t = e.detail.triggeringEvent, elt = e.detail.elt;
      if (t && t.shiftKey && elt && elt.classList && elt.classList.contains("kvr-sort"))
        e.detail.parameters.e = "sortadd";
    });
    // Enter in an edit must not submit the page.
    body.addEventListener("submit", function (e) { e.preventDefault(); });
    // Image buttons show their hover picture.
    body.addEventListener("mouseover", function (e) {
      var img = e.target.closest && e.target.closest("img[data-hover]");
      if (img && !img.dataset.normal) { img.dataset.normal = img.src; img.src = img.dataset.hover; }
    });
    body.addEventListener("mouseout", function (e) {
      var img = e.target.closest && e.target.closest("img[data-hover]");
      if (img && img.dataset.normal) { img.src = img.dataset.normal; delete img.dataset.normal; }
    });
  });
})();
