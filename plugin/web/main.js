// The page: the plug-in's information and user presets, the About, Load and Save dialogs, the colour
// mode (handleUIModeChange is in opening.js) and the decay graph. Handlers catch what they raise, so
// one bad message or event leaves the page working.
"use strict";

const kMsgTagPluginInfo = -2;
const kMsgTagLoadFactoryPreset = 100;
const kMsgTagLoadUserPreset = 101;
const kMsgTagSaveUserPreset = 102;
const kMsgTagUserPresetList = 200;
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

function fillPresetList(userPresets) {
  const factoryPresets = document.plugInfo.factoryPresets || [];
  const list = document.getElementById("presets");
  list.replaceChildren();
  addPresetHeader(list, "Factory Presets");
  factoryPresets.forEach(function (name) { addPresetOption(list, String(name), "factory-preset"); });
  addPresetHeader(list, "User Presets");
  userPresets.forEach(function (name) { addPresetOption(list, String(name), "user-preset"); });
  for (let i = 0; i < list.options.length; ++i) {
    if (!list.options[i].disabled) {
      list.selectedIndex = i;
      break;
    }
  }
}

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
    case kMsgTagUserPresetList: {
      const names = JSON.parse(base64ToText(msg));
      if (!Array.isArray(names)) return;
      fillPresetList(names);
      break;
    }
  }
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

  const saveButton = document.getElementById("savePresetModalOk");
  const presetName = document.getElementById("presetName");
  saveButton.addEventListener("click", guarded("Save", function () {
    SAMFUI(kMsgTagSaveUserPreset, -1, presetName.value);
  }));
  // The name is typed at once, and Enter saves as the button does.
  document.getElementById("savePresetModal").addEventListener("shown.bs.modal", guarded("Save dialog", function () {
    presetName.focus();
    presetName.select();
  }));
  presetName.addEventListener("keydown", guarded("Save dialog", function (e) {
    if (e.key !== "Enter" || e.isComposing) return;
    e.preventDefault();
    saveButton.click();
  }));

  const presets = document.getElementById("presets");
  presets.addEventListener("change", guarded("Load", function () {
    const option = presets.options[presets.selectedIndex];
    if (!option) return;
    const tag = option.classList.contains("factory-preset") ? kMsgTagLoadFactoryPreset : kMsgTagLoadUserPreset;
    SAMFUI(tag, -1, option.value);
    document.querySelector("#loadPresetModal .btn-close").click();
    console.log("preset chosen", option.value);
  }));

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
