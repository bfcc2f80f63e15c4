// The page: the plug-in's information and user presets, the About, Load and Save dialogs, the colour
// mode (handleUIModeChange is in opening.js) and the decay graph. Handlers catch what they raise, so
// one bad message or event leaves the page working.
"use strict";

const kMsgTagPluginInfo = -2;
const kMsgTagLoadFactoryPreset = 100;
const kMsgTagLoadUserPreset = 101;
const kMsgTagSaveUserPreset = 102;
const kMsgTagUserPresetList = 200;
const kMsgTagUserPresetListBatch = 201;
const kMsgTagSaveUserPresetFailed = 202;
const kMsgTagLoadUserPresetFailed = 203;
const kMsgTagPreferences = 999;

document.plugInfo = { dark: 0 };

function guarded(what, handler) {
  return function (event) {
    try {
      handler(event);
    } catch (e) {
      console.error(what + " failed", e);
    }
  };
}

// Replaces the first occurrence of a placeholder in the About dialog's text; the value goes in as
// text, never as markup, and "$&" and the like in it stay literal.
function fillPlaceholder(placeholder, value) {
  const walker = document.createTreeWalker(document.getElementById("aboutModal"), NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeValue.indexOf(placeholder) >= 0) {
      node.nodeValue = node.nodeValue.replace(placeholder, function () { return String(value); });
      return;
    }
  }
}

function addPresetOption(list, name, className) {
  const option = document.createElement("option");
  option.value = name;
  option.textContent = name;
  option.className = className;
  list.appendChild(option);
}

function addPresetHeader(list, text) {
  const option = document.createElement("option");
  option.textContent = text;
  option.disabled = true;
  list.appendChild(option);
}

// The preset chosen before stays chosen when the new list still holds it (a load is answered with
// the list); otherwise the first one is.
function fillPresetList(userPresets) {
  const factoryPresets = document.plugInfo.factoryPresets || [];
  const list = document.getElementById("presets");
  const before = list.options[list.selectedIndex];
  const chosen = before && !before.disabled ? { value: before.value, className: before.className } : null;
  list.replaceChildren();
  addPresetHeader(list, "Factory Presets");
  factoryPresets.forEach(function (name) { addPresetOption(list, String(name), "factory-preset"); });
  addPresetHeader(list, "User Presets");
  userPresets.forEach(function (name) { addPresetOption(list, String(name), "user-preset"); });
  const options = Array.from(list.options).filter(function (o) { return !o.disabled; });
  const kept = chosen && options.find(function (o) { return o.value === chosen.value && o.className === chosen.className; });
  const first = kept || options[0];
  if (first) list.selectedIndex = first.index;
}

// A long user preset list comes as batches (tag 201) that the list message (tag 200) ends. After a
// batch that can't be read it is null, so that a list with a gap is never shown.
let userPresetsSoFar = [];

// What the Save and Load dialogs do with the plug-in's answers (set up at start-up).
let saveDialog = { saved() {}, failed() {} };
let loadDialog = { loaded() {}, failed() {} };

// Everything is decoded and parsed before anything changes.
function OnArbitraryMessage(msgTag, msg) {
  switch (Number(msgTag)) {
    case kMsgTagPluginInfo: {
      const info = JSON.parse(base64ToText(msg));
      if (info === null || typeof info !== "object") return;
      document.plugInfo = info;
      fillPlaceholder("{plugInfo.version}", info.version);
      fillPlaceholder("{plugInfo.buildDate}", info.buildDate);
      fillPlaceholder("{plugInfo.copyright}", info.copyright);
      handleUIModeChange(info.dark);
      break;
    }
    case kMsgTagUserPresetListBatch: {
      const before = userPresetsSoFar;
      userPresetsSoFar = null;
      const names = JSON.parse(base64ToText(msg));
      if (before === null || !Array.isArray(names)) return;
      userPresetsSoFar = before.concat(names);
      break;
    }
    case kMsgTagUserPresetList: {
      const before = userPresetsSoFar;
      userPresetsSoFar = [];
      const names = JSON.parse(base64ToText(msg));
      if (before === null || !Array.isArray(names)) return;
      fillPresetList(before.concat(names));
      saveDialog.saved();
      loadDialog.loaded();
      break;
    }
    case kMsgTagSaveUserPresetFailed:
      saveDialog.failed(base64ToText(msg));
      break;
    case kMsgTagLoadUserPresetFailed:
      loadDialog.failed(base64ToText(msg));
      break;
  }
}

// The sequences in a name that the plug-in refuses, since the name becomes a file in its folder.
function refusedInName(name) {
  return ["/", "\\", ".."].filter(function (seq) { return name.indexOf(seq) >= 0; });
}

function refusedNameText(refused) {
  const quoted = refused.map(function (seq) { return "\u201c" + seq + "\u201d"; });
  const last = quoted.pop();
  return "A name can\u2019t contain " + (quoted.length ? quoted.join(", ") + " or " : "") + last + ".";
}

// Empty or white space alone: the file would be hidden (".fxp") or listed as a blank entry.
function isBlankName(name) {
  return name.trim() === "";
}

const kBlankNameText = "A name can\u2019t be empty or only spaces.";

// Hides a dialog, also one still fading in (which would ignore the call): it closes once shown.
function closingDialog(dialog) {
  let closeWhenShown = false;
  dialog.addEventListener("shown.bs.modal", guarded("Dialog", function () {
    if (closeWhenShown) bootstrap.Modal.getOrCreateInstance(dialog).hide();
  }));
  dialog.addEventListener("hidden.bs.modal", guarded("Dialog", function () { closeWhenShown = false; }));
  return {
    close() {
      closeWhenShown = true;
      bootstrap.Modal.getOrCreateInstance(dialog).hide();
    },
    closing() { return closeWhenShown; },
  };
}

// The Save dialog sends the name only when the plug-in can take it, and stays open until the
// plug-in answers: the new list closes it, a failure shows why, with the name kept for a change.
function setUpSaveDialog() {
  const dialog = document.getElementById("savePresetModal");
  const button = document.getElementById("savePresetModalOk");
  const name = document.getElementById("presetName");
  const problem = document.getElementById("presetNameProblem");
  const closer = closingDialog(dialog);
  const close = closer.close;
  let awaitingAnswer = false;

  function showProblem(text) {
    problem.textContent = text;
    name.classList.toggle("is-invalid", text !== "");
  }
  // An empty field that nobody has typed in yet is not an error to point at: Save is only disabled.
  function checkName(event) {
    const refused = refusedInName(name.value);
    const blank = isBlankName(name.value);
    const untouched = name.value === "" && event && event.type === "show.bs.modal";
    button.disabled = refused.length > 0 || blank;
    showProblem(refused.length ? refusedNameText(refused) : blank && !untouched ? kBlankNameText : "");
    return !button.disabled;
  }

  saveDialog = {
    saved() {
      if (!awaitingAnswer) return;
      awaitingAnswer = false;
      close();
    },
    failed(reason) {
      if (!awaitingAnswer) return;
      awaitingAnswer = false;
      showProblem(String(reason));
      name.focus();
    },
  };

  button.addEventListener("click", guarded("Save", function () {
    if (!checkName(null)) return;
    // Outside the plug-in's web view nothing would answer.
    if (typeof IPlugSendMsg !== "function") return close();
    awaitingAnswer = true;
    SAMFUI(kMsgTagSaveUserPreset, -1, name.value);
  }));
  name.addEventListener("input", guarded("Save dialog", checkName));
  dialog.addEventListener("show.bs.modal", guarded("Save dialog", checkName));
  // The name is typed at once, replacing the one kept from before, and Enter saves as the button does.
  dialog.addEventListener("shown.bs.modal", guarded("Save dialog", function () {
    if (closer.closing()) return;
    name.focus();
    name.select();
  }));
  dialog.addEventListener("hidden.bs.modal", guarded("Save dialog", function () {
    awaitingAnswer = false;
  }));
  name.addEventListener("keydown", guarded("Save dialog", function (e) {
    if (e.key !== "Enter" || e.isComposing) return;
    e.preventDefault();
    button.click();
  }));
}

// The Load dialog: a factory preset always loads, so choosing one closes it at once. A user preset's
// file may not load, so the dialog stays open until the plug-in answers: the list closes it, a
// failure shows why under the list, which keeps the name chosen.
function setUpLoadDialog() {
  const dialog = document.getElementById("loadPresetModal");
  const list = document.getElementById("presets");
  const problem = document.getElementById("presetsProblem");
  const closer = closingDialog(dialog);
  let awaitingAnswer = false;

  function showProblem(text) {
    problem.textContent = text;
    list.classList.toggle("is-invalid", text !== "");
  }

  loadDialog = {
    loaded() {
      if (!awaitingAnswer) return;
      awaitingAnswer = false;
      closer.close();
    },
    failed(reason) {
      if (!awaitingAnswer) return;
      awaitingAnswer = false;
      showProblem(String(reason));
      list.focus();
    },
  };

  list.addEventListener("change", guarded("Load", function () {
    const option = list.options[list.selectedIndex];
    if (!option) return;
    showProblem("");
    const user = option.classList.contains("user-preset");
    SAMFUI(user ? kMsgTagLoadUserPreset : kMsgTagLoadFactoryPreset, -1, option.value);
    console.log("preset chosen", option.value);
    // Outside the plug-in's web view nothing would answer.
    if (user && typeof IPlugSendMsg === "function") awaitingAnswer = true;
    else closer.close();
  }));
  dialog.addEventListener("show.bs.modal", guarded("Load dialog", function () { showProblem(""); }));
  dialog.addEventListener("hidden.bs.modal", guarded("Load dialog", function () { awaitingAnswer = false; }));
}

let darkSelectBound = false;

function updatePreferences() {
  SAMFUI(kMsgTagPreferences, -1, JSON.stringify({ dark: String(document.getElementById("dark").value) }));
}

document.getElementById("aboutModal").addEventListener("shown.bs.modal", guarded("About", function () {
  const select = document.getElementById("dark");
  select.value = String(document.plugInfo.dark);
  if (darkSelectBound) return;
  darkSelectBound = true;
  select.addEventListener("change", guarded("UI mode", function () {
    handleUIModeChange(select.value);
    document.plugInfo.dark = Number(select.value);
    updatePreferences();
  }));
}));

document.addEventListener("DOMContentLoaded", guarded("Start-up", function () {
  window.addEventListener("ControlChange", guarded("ControlChange", function (e) {
    GetControlByMessageId(e.detail.tag).forEach(function (c) { c.setValue(e.detail.value); });
  }));

  setUpSaveDialog();
  setUpLoadDialog();

  const scheme = window.matchMedia("(prefers-color-scheme: dark)");
  const followScheme = guarded("Colour scheme", function () { handleUIModeChange(document.plugInfo.dark); });
  if (scheme.addEventListener) scheme.addEventListener("change", followScheme);
  else scheme.addListener(followScheme);

  // The decay graph: the reverb's length scales the shape, the predelay moves it right.
  const length = GetControlByParamId(3)[0];
  const predelay = GetControlByParamId(7)[0];
  function updateDisplay() {
    let L = length.getValue();
    if (L < 0.01) L = 0.01;
    const P = predelay.getValue() * 25 * (1 / L);
    document.querySelector(".triangle-decay").setAttribute("transform",
                                                           "scale(" + L + ",1) " + "translate(" + P + ",1)");
  }
  length.setChangeCallback(updateDisplay);
  predelay.setChangeCallback(updateDisplay);
  // Every value the plug-in delivers raises "change" at its element, changed or not: so the graph is
  // drawn as soon as the first values arrive, also when they equal the widgets' initial ones.
  length.getDomElement().addEventListener("change", guarded("Decay graph", updateDisplay));
  predelay.getDomElement().addEventListener("change", guarded("Decay graph", updateDisplay));
}));
