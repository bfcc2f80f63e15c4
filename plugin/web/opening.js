// The editor's first pictures: the page's background in the colour mode it opens in, and no control
// until the plug-in has delivered every parameter's value; then the whole page shows at once.
// Runs in the document's head, before anything of the body exists.
"use strict";

function handleUIModeChange(mode) {
  let theme;
  switch (String(mode)) {
    case "1": theme = "light"; break;
    case "2": theme = "dark"; break;
    case "0": theme = window.matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light"; break;
    default: return;
  }
  document.documentElement.setAttribute("data-bs-theme", theme);
}

(function () {
  const root = document.documentElement;
  // The plug-in hands the page over with its stored colour mode in this element.
  const mode = document.querySelector('meta[name="ui-mode"]');
  if (mode) handleUIModeChange(mode.content);

  root.classList.add("opening");
  const delivered = new Set();
  function show() {
    document.removeEventListener("change", onValue, true);
    root.classList.remove("opening");
  }
  // Each value from the plug-in raises "change" at its widget's element (OnParamChange). Such an
  // event does not bubble, so it is caught on its way down.
  function onValue(e) {
    const id = e.target instanceof Element ? e.target.getAttribute("data-paramid") : null;
    if (id === null) return;
    delivered.add(id);
    for (const el of document.querySelectorAll("[data-paramid]"))
      if (!delivered.has(el.getAttribute("data-paramid"))) return;
    // A font still loading would redraw every text a moment later.
    document.fonts.ready.then(show, show);
  }
  document.addEventListener("change", onValue, true);
  // Outside a plug-in's web view no value comes.
  document.addEventListener("DOMContentLoaded", function () {
    if (typeof IPlugSendMsg !== "function") show();
  });
})();
