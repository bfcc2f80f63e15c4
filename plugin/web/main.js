// Placeholder page logic: shows what the plug-in sends and nothing more.
"use strict";
const params = {};

function b64ToText(b64) {
  return new TextDecoder().decode(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
}

function row(idx) {
  let r = document.getElementById("p" + idx);
  if (!r) {
    r = document.getElementById("params").insertRow();
    r.id = "p" + idx;
    r.insertCell();
    r.insertCell();
  }
  return r;
}

// Parameter description (message tag -1) from the plug-in.
function SCMFD(ctrlTag, msgTag, len, data) {
  if (msgTag !== -1) return;
  const desc = JSON.parse(b64ToText(data));
  params[desc.id] = desc;
  row(desc.id).cells[0].textContent = desc.name;
}

// Normalized parameter value from the plug-in.
function SPVFD(idx, value) {
  row(idx).cells[1].textContent = value.toFixed(3);
}

// Arbitrary message: -2 plug-in information, 200 user preset list.
function SAMFD(msgTag, len, data) {
  const payload = JSON.parse(b64ToText(data));
  if (msgTag === -2) {
    document.getElementById("info").textContent = payload.name + " " + payload.version;
  } else if (msgTag === 200) {
    const list = document.getElementById("presets");
    list.replaceChildren(...payload.map((name) => Object.assign(document.createElement("li"), { textContent: name })));
  }
}
