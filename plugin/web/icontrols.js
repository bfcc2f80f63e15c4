// icontrols: widgets that bind an element of the page to one plug-in parameter. A widget holds the
// normalized value (0..1), converts it to and from the parameter's units, sends the user's changes
// with SPVFUI, and takes the plug-in's values without sending them back (see OnParamChange).
"use strict";

const kDisplayLinear = 0;
const kDisplayLog = 1;
const kDisplaySquared = 3;
const kDisplaySquareRoot = 4;
const kDisplayCubed = 5;
const kDisplayCubeRoot = 6;

// A description field as a number, or the fallback when the description lacks it.
function paramField(paramData, name, fallback) {
  return paramData && paramData[name] !== undefined ? Number(paramData[name]) : fallback;
}

function blurFocused() {
  if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
}

// A shown number: rounded to the parameter's step (halves up); empty while the value is unknown.
function formatValue(x, stepFactor) {
  const shown = Math.round(x * stepFactor) / stepFactor;
  return Number.isFinite(shown) ? String(shown) : "";
}

class iControl {
  constructor(options) {
    this._domElement = document.getElementById(options.id);
    const d = options.paramData;
    this._paramIdx = paramField(d, "id", -1);
    this._minVal = paramField(d, "min", 0);
    this._maxVal = paramField(d, "max", 1);
    this._defaultVal = paramField(d, "default", 0);
    this._value = 0;
    this._step = d && d.step !== undefined ? 1 / Number(d.step) : 10;
    this._displayType = paramField(d, "displayType", 0);
    this._captured = false;
    this._informHostOfParamChange = true;
    this._changeCallback = function () {};
    this._receiveMessage = options.messageId !== undefined ? options.messageId : -1;
    this._domElement.addEventListener("dblclick", () => {
      this.setValue(this.toNormalized(this._defaultVal));
    });
  }

  // Stores v (clamped to 0..1) and reports a change; a value that is not a finite number is ignored.
  setValue(v) {
    v = Number(v);
    if (!Number.isFinite(v)) return;
    v = Math.min(Math.max(v, 0), 1);
    if (v === this._value) return;
    this._value = v;
    if (this._informHostOfParamChange) SPVFUI(this._paramIdx, this._value);
    this._changeCallback(this.fromNormalized(this._value));
  }

  getValue() { return this._value; }
  getParamIdx() { return this._paramIdx; }
  getMessageIdx() { return this._receiveMessage; }
  getDomElement() { return this._domElement; }
  setCaptured(captured) { this._captured = captured; }
  isCaptured() { return this._captured; }
  setInformHostOfParamChange(inform) { this._informHostOfParamChange = inform; }
  setChangeCallback(callback) { this._changeCallback = callback; }

  setParamData(d) {
    this._minVal = paramField(d, "min", this._minVal);
    this._maxVal = paramField(d, "max", this._maxVal);
    this._defaultVal = paramField(d, "default", this._defaultVal);
    if (d.step !== undefined) this._step = 1 / Number(d.step);
    this._displayType = paramField(d, "displayType", this._displayType);
  }

  fromNormalized(v) {
    const min = this._minVal, max = this._maxVal;
    switch (this._displayType) {
      case kDisplayLog: {
        const m = Math.max(min, 0.000001);
        return Math.exp(Math.log(m) + v * Math.log(max / m));
      }
      case kDisplaySquared: return min + Math.pow(v, 0.5) * (max - min);
      case kDisplaySquareRoot: return min + Math.pow(v, 2) * (max - min);
      case kDisplayCubed: return min + Math.pow(v, 0.3) * (max - min);
      case kDisplayCubeRoot: return min + Math.pow(v, 3) * (max - min);
      default: return min + (max - min) * v;
    }
  }

  toNormalized(x) {
    const min = this._minVal, max = this._maxVal;
    x = Number(x);
    switch (this._displayType) {
      case kDisplayLog: {
        // Zero (an empty box) lies below every value, as on a linear scale; a negative has no logarithm.
        if (x === 0) return 0;
        const m = Math.max(min, 0.000001);
        return (Math.log(x) - Math.log(m)) / Math.log(max / m);
      }
      case kDisplaySquared: return Math.pow((x - min) / (max - min), 2);
      case kDisplaySquareRoot: return Math.pow((x - min) / (max - min), 0.5);
      case kDisplayCubed: return Math.pow((x - min) / (max - min), 1 / 0.3);
      case kDisplayCubeRoot: return Math.pow((x - min) / (max - min), 1 / 3);
      default: return (x - min) / (max - min);
    }
  }
}

// Wires a number box: a click selects its text for typing; Enter, or leaving the box, commits what
// the user typed, once. A click that ends a drag leaves the box without the focus.
function bindNumberBox(box, control) {
  box.addEventListener("click", () => {
    if (!control.takeDragEnded()) box.select();
  });
  box.addEventListener("input", () => control.beginTyping());
  box.addEventListener("blur", () => control.commitTyped(box));
  box.addEventListener("keydown", (e) => {
    if (e.keyCode !== 13) return;
    control.commitTyped(box);
    blurFocused();
  });
}

// Widgets changed by a vertical drag: relative, fine while Shift is held, ended by a release
// anywhere (the pointer is captured, so also outside the view).
class iDraggable extends iControl {
  constructor(options) {
    super(options);
    this._startY = 0;
    this._height = 0;
    this._gearing = 4;
    this._normalGearing = 4;
    this._pointerId = null;
    this._dragMoved = false;   // this press has moved the value: its click is no click on the box
    this._dragEnded = false;
    this._typing = false;      // the box holds text the user typed and has not committed yet
    this.measure();
    const el = this._domElement;
    el.style.touchAction = "none";
    el.addEventListener("pointerdown", (e) => this.onPointerDown(e));
    el.addEventListener("pointermove", (e) => this.onPointerMove(e));
    el.addEventListener("pointerup", (e) => this.endDrag(e));
    el.addEventListener("pointercancel", (e) => this.endDrag(e));
    el.addEventListener("lostpointercapture", (e) => this.endDrag(e));
    el.addEventListener("pointerenter", () => { if (!this._captured) el.style.cursor = "ns-resize"; });
    el.addEventListener("pointerleave", () => { if (!this._captured) el.style.cursor = "initial"; });
    document.addEventListener("keydown", (e) => {
      if (e.key === "Shift" && !e.repeat) this._gearing = this._normalGearing * 4;
    });
    document.addEventListener("keyup", (e) => {
      if (e.key === "Shift") this._gearing = this._normalGearing;
    });
    window.addEventListener("resize", () => this.onResize());
  }

  setGearing(gearing) {
    this._normalGearing = gearing;
    this._gearing = gearing;
  }

  measure() {
    this._height = parseFloat(getComputedStyle(this._domElement).height) || 0;
  }

  onResize() {
    this.measure();
  }

  // The drag's points: a touch, or a mouse or pen with exactly the primary button down.
  static carriesPoint(e) {
    return e.pointerType === "touch" || e.buttons === 1;
  }

  onPointerDown(e) {
    this._captured = true;
    this._dragMoved = false;
    this._dragEnded = false;
    this._pointerId = e.pointerId;
    if (iDraggable.carriesPoint(e)) this._startY = e.clientY;
    try {
      this._domElement.setPointerCapture(e.pointerId);
    } catch (err) {
      // An inactive pointer cannot be captured: the drag then ends at the next release over the view.
    }
  }

  onPointerMove(e) {
    if (!this._captured || e.pointerId !== this._pointerId || !iDraggable.carriesPoint(e)) return;
    e.preventDefault();
    if (e.clientX < 0 || e.clientY < 0) return;
    const delta = ((this._startY - e.clientY) / this._height) * 0.5 / this._gearing;
    if (delta !== 0) this._dragMoved = true;
    this.setValue(this._value + delta);
    this._startY = e.clientY;
  }

  endDrag(e) {
    if (!this._captured || e.pointerId !== this._pointerId) return;
    this._captured = false;
    this._pointerId = null;
    this._dragEnded = this._dragMoved;
    blurFocused();
  }

  // True once after a drag that moved the value: the click that the release raises then selects nothing.
  takeDragEnded() {
    const ended = this._dragEnded;
    this._dragEnded = false;
    return ended;
  }

  beginTyping() {
    this._typing = true;
  }

  // Text that is no number (blank, "-", "12-", "1e999") changes nothing: the box shows the value again.
  commitTyped(box) {
    if (!this._typing) return;
    this._typing = false;
    const text = box.value.trim();
    if (text === "" || box.validity.badInput) this.refresh();
    else this.setValue(this.toNormalized(text));
  }

  // The box shows the value, except while the user is typing into it: a value from the plug-in then
  // leaves the text alone, and what the user commits wins, as a drag in progress does.
  showValueIn(box) {
    if (!this._typing) box.value = formatValue(this.fromNormalized(this._value), this._step);
  }
}

class iVerticalFader extends iDraggable {
  constructor(options) {
    super(options);
    this._cursor = this._domElement.querySelector(".cursor");
    this._inputValue = document.getElementById(options.inputValueId);
    bindNumberBox(this._inputValue, this);
    this.refresh();
    this.setGearing(0.5);
  }

  onResize() {
    super.onResize();
    this.updateFader();
  }

  updateFader() {
    const travel = this._domElement.getBoundingClientRect().height - this._cursor.getBoundingClientRect().height;
    this._cursor.style.transform = "translate(0px, -" + this._value * travel + "px)";
  }

  refresh() {
    this.updateFader();
    this.showValueIn(this._inputValue);
  }

  setValue(v) {
    super.setValue(v);
    this.refresh();
  }
}

class iDraggableInput extends iDraggable {
  constructor(options) {
    super(options);
    bindNumberBox(this._domElement, this);
    this.refresh();
  }

  refresh() {
    this.showValueIn(this._domElement);
  }

  setValue(v) {
    super.setValue(v);
    this.refresh();
  }
}

class iRotatingKnob extends iDraggable {
  constructor(options) {
    super(options);
    this._rotator = this._domElement.querySelector(".rotator");
    this._inputValue = document.getElementById(options.inputValueId);
    if (this._inputValue) bindNumberBox(this._inputValue, this);
    this.refresh();
  }

  refresh() {
    const angle = Math.min(Math.max(-135 + 270 * this._value, -135), 135);
    if (this._rotator) this._rotator.style.transform = "rotate(" + angle + "deg)";
    if (this._inputValue) this.showValueIn(this._inputValue);
  }

  setValue(v) {
    super.setValue(v);
    this.refresh();
  }
}

class iSwitch extends iControl {
  constructor(options) {
    super(options);
    this._domElement.addEventListener("click", () => {
      this.setValue(this._value === 0 ? 1 : 0);
      this._domElement.checked = this._value === 1;
      blurFocused();
    });
  }

  setValue(v) {
    super.setValue(v);
    this._domElement.checked = this._value === 1;
  }
}

// The chosen option's value is the parameter's real value.
class iSelect extends iControl {
  constructor(options) {
    super(options);
    this._domElement.addEventListener("change", () => {
      // Only the user's own choice gives up the focus: a value from the plug-in (delivered with
      // sending off) must not take it from a box or field the user is typing in.
      if (this._informHostOfParamChange) blurFocused();
      // A value that no option shows (a bit depth of 6, say) chooses none: the widget keeps it.
      if (this._domElement.selectedIndex < 0) return;
      this.setValue(this.toNormalized(this._domElement.value));
    });
  }

  setValue(v) {
    super.setValue(v);
    const shown = Math.round(this.fromNormalized(Number(v)));
    if (Number.isFinite(shown)) this._domElement.value = String(shown);
  }
}

class iText extends iControl {
  constructor(options) {
    super(options);
    this._domElement.addEventListener("input", () => this.setValue(this.toNormalized(this._domElement.value)));
  }

  setValue(v) {
    super.setValue(v);
    this._domElement.value = String(this.fromNormalized(this._value));
  }
}

// A meter lit up to the level it is given, falling back by one step every 100 ms. It never sends.
class iSegmentMeter extends iControl {
  constructor(options) {
    super(options);
    this._minVal = Number(options.minVal);
    this._maxVal = Number(options.maxVal);
    this._nrSegments = options.nrSegments;
    this._value = this._minVal - 1;
    setInterval(() => this.paint(), 10);
    setInterval(() => { this._value = Math.max(this._value - 1, this._minVal - 1); }, 100);
  }

  setValue(x) {
    const level = Math.floor(Number(x));
    if (level > this._value) this._value = Math.min(level, this._maxVal);
  }

  paint() {
    for (const child of this._domElement.children)
      child.classList.toggle("meter-on", Number(child.getAttribute("data-value")) <= this._value);
  }
}

// A needle meter drawn in SVG over a scale of decibel ticks. It never sends.
class iNeedleVUMeter extends iControl {
  constructor(options) {
    super(options);
    this._ticks = options.ticks || [-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3];
    const ns = "http://www.w3.org/2000/svg";
    const svg = document.createElementNS(ns, "svg");
    svg.setAttribute("viewBox", "0 0 400 220");
    for (const tick of this._ticks) {
      const angle = this.angleOf(tick);
      const line = document.createElementNS(ns, "line");
      line.setAttribute("x1", String(200 + 180 * Math.sin(angle)));
      line.setAttribute("y1", String(220 - 180 * Math.cos(angle)));
      line.setAttribute("x2", String(200 + 200 * Math.sin(angle)));
      line.setAttribute("y2", String(220 - 200 * Math.cos(angle)));
      line.setAttribute("stroke", tick > 0 ? "red" : "currentColor");
      svg.appendChild(line);
    }
    this._needle = document.createElementNS(ns, "line");
    this._needle.setAttribute("x1", "200");
    this._needle.setAttribute("y1", "220");
    this._needle.setAttribute("x2", "200");
    this._needle.setAttribute("y2", "20");
    this._needle.setAttribute("stroke", "currentColor");
    svg.appendChild(this._needle);
    this._domElement.appendChild(svg);
    this.setValue(this._ticks[0]);
  }

  angleOf(level) {
    const x = Math.exp(Math.log(1.055) * 2.1 * level) * 400 / 1.5 - 200;
    return Math.atan(x / 220);
  }

  setValue(level) {
    const first = this._ticks[0], last = this._ticks[this._ticks.length - 1];
    const limited = Math.min(Math.max(Number(level), first), last);
    if (!Number.isFinite(limited)) return;
    const degrees = this.angleOf(limited) * 180 / Math.PI;
    this._needle.setAttribute("transform", "rotate(" + degrees + " 200 220)");
  }
}
