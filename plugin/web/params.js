// Parameter handling: builds the widgets from the document, and holds the functions the plug-in calls
// (SPVFD, SCVFD, SCMFD, SAMFD, SMMFD, SSMFD) and those that post the page's messages (SPVFUI, ...).
// Every function the plug-in calls catches what it raises: a bad message must not stop the page.
"use strict";

var controls = [];

// Payloads travel as base64 of UTF-8 bytes, so names outside ASCII survive both ways.
function base64ToText(b64) {
  var binary = atob(b64);
  var bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return new TextDecoder("utf-8").decode(bytes);
}

function textToBase64(text) {
  var bytes = new TextEncoder().encode(String(text));
  var binary = "";
  for (var i = 0; i < bytes.length; ++i) binary += String.fromCharCode(bytes[i]);
  return btoa(binary);
}

function sameId(a, b) {
  return String(a) === String(b);
}

function AddControl(control) {
  var id = control.getDomElement().id;
  for (var i = 0; i < controls.length; ++i)
    if (controls[i].getDomElement().id === id) return;
  controls.push(control);
}

function GetControlByParamId(id) {
  return controls.filter(function (c) { return sameId(c.getParamIdx(), id); });
}

function GetControlByMessageId(id) {
  return controls.filter(function (c) { return sameId(c.getMessageIdx(), id); });
}

// A value from the plug-in: shown without being sent back, and never under a drag in progress.
function OnParamChange(paramIdx, value) {
  GetControlByParamId(paramIdx).forEach(function (control) {
    if (control.isCaptured()) return;
    control.setInformHostOfParamChange(false);
    try {
      control.setValue(value);
      control.getDomElement().dispatchEvent(new Event("change"));
    } finally {
      control.setInformHostOfParamChange(true);
    }
  });
}

function SetupControls() {
  if (controls.length > 0) return;
  document.querySelectorAll("[data-messageid]").forEach(function (el) {
    var messageId = el.getAttribute("data-messageid");
    switch (el.getAttribute("data-controltype")) {
      case "segment-meter":
        AddControl(new iSegmentMeter({ id: el.id, minVal: Number(el.getAttribute("data-minval")),
                                       maxVal: Number(el.getAttribute("data-maxval")), messageId: messageId }));
        break;
      case "vumeter":
        var ticks = el.getAttribute("data-ticks");
        AddControl(new iNeedleVUMeter({ id: el.id, ticks: ticks ? JSON.parse(ticks) : undefined,
                                        messageId: messageId }));
        break;
    }
  });
  document.querySelectorAll("[data-paramid]").forEach(function (el) {
    var paramData = {
      id: el.getAttribute("data-paramid"),
      min: el.getAttribute("data-min"),
      max: el.getAttribute("data-max"),
      default: el.getAttribute("data-default"),
      step: el.getAttribute("data-step"),
      displayType: el.getAttribute("data-displaytype"),
      label: el.getAttribute("data-label"),
    };
    var options = { id: el.id, paramData: paramData };
    switch (el.getAttribute("data-controltype")) {
      case "knob":
        options.inputValueId = el.id + "-val";
        AddControl(new iRotatingKnob(options));
        break;
      case "vertical-fader":
        options.inputValueId = el.id + "-val";
        AddControl(new iVerticalFader(options));
        break;
      case "switch":
        AddControl(new iSwitch(options));
        break;
      case "draggable-input":
        AddControl(new iDraggableInput(options));
        break;
      case "select":
        AddControl(new iSelect(options));
        break;
    }
  });
}

document.addEventListener("DOMContentLoaded", function () {
  try {
    SetupControls();
  } catch (e) {
    console.error("SetupControls failed", e);
  }
});

// Plug-in to page.

function SPVFD(paramIdx, value) {
  try {
    console.log("SPVFD", paramIdx, value);
    OnParamChange(paramIdx, value);
  } catch (e) {
    console.error("SPVFD failed", e);
  }
}

function SCVFD(ctrlTag, value) {
  try {
    window.dispatchEvent(new CustomEvent("ControlChange", { detail: { tag: ctrlTag, value: value } }));
  } catch (e) {
    console.error("SCVFD failed", e);
  }
}

function SCMFD(ctrlTag, msgTag, msgSize, msg) {
  try {
    console.log("SCMFD", ctrlTag, msgTag, msgSize);
    if (!sameId(msgTag, -1)) return;
    SetupControls();
    var paramData = JSON.parse(base64ToText(msg));
    GetControlByParamId(paramData.id).forEach(function (c) { c.setParamData(paramData); });
  } catch (e) {
    console.error("SCMFD failed", e);
  }
}

function SAMFD(msgTag, dataSize, msg) {
  try {
    OnArbitraryMessage(msgTag, msg);
  } catch (e) {
    console.error("SAMFD failed", e);
  }
}

function SMMFD(statusByte, dataByte1, dataByte2) {
  console.log("SMMFD", statusByte, dataByte1, dataByte2);
}

function SSMFD(offset, size, msg) {
  console.log("SSMFD", offset, size);
}

// Page to plug-in: nothing is sent outside the plug-in's web view.

function sendToPlugin(message) {
  if (typeof IPlugSendMsg !== "function") return;
  try {
    IPlugSendMsg(message);
  } catch (e) {
    console.error("IPlugSendMsg failed", e);
  }
}

function SPVFUI(paramIdx, value) {
  sendToPlugin({ msg: "SPVFUI", paramIdx: paramIdx, value: value });
}

function SAMFUI(msgTag, ctrlTag, data) {
  var text = textToBase64(data);
  console.log("SAMFUI", msgTag, data);
  sendToPlugin({ msg: "SAMFUI", msgTag: msgTag, ctrlTag: ctrlTag === undefined ? -1 : ctrlTag, data: text });
}

function BPCFUI(paramIdx) {
  sendToPlugin({ msg: "BPCFUI", paramIdx: paramIdx });
}

function EPCFUI(paramIdx) {
  sendToPlugin({ msg: "EPCFUI", paramIdx: paramIdx });
}

function SMMFUI(statusByte, dataByte1, dataByte2) {
  sendToPlugin({ msg: "SMMFUI", statusByte: statusByte, dataByte1: dataByte1, dataByte2: dataByte2 });
}

function SSMFUI(data) {
  sendToPlugin({ msg: "SSMFUI", data: data });
}
