// The Save dialog's answers: a save that wrote no file keeps the dialog open with the plug-in's
// reason and the name as typed; a name the plug-in refuses is explained as it is typed and never
// sent; a user preset list of any length reaches the Load list whole.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { describe, it } from "node:test";

import { openDialog, waitClosed } from "./actions.mjs";
import { editorSessions, makeSettingsDir, screenshotDir } from "./harness.mjs";
import { dialogFaults, resize } from "./layout.mjs";

const userPresets = (page) => page.$$eval("#presets option.user-preset", (os) => os.map((o) => o.textContent));

// What the dialog shows: open or not, the name, the problem line, and whether Save can be pressed.
const saveDialogState = (page) => page.evaluate(() => {
  const problem = document.getElementById("presetNameProblem");
  return {
    open: getComputedStyle(document.getElementById("savePresetModal")).display !== "none",
    name: document.getElementById("presetName").value,
    problem: getComputedStyle(problem).display === "none" ? "" : problem.textContent,
    saveEnabled: !document.getElementById("savePresetModalOk").disabled,
  };
});

// The problem line lies inside the dialog and the window, whole.
const problemFaults = (page) => page.evaluate(() => {
  const line = document.getElementById("presetNameProblem").getBoundingClientRect();
  const body = document.querySelector("#savePresetModal .modal-body").getBoundingClientRect();
  const faults = [];
  if (line.width < 1 || line.height < 1) faults.push("the problem line has no size");
  if (line.left < body.left - 0.5 || line.right > body.right + 0.5 || line.bottom > body.bottom + 0.5)
    faults.push("the problem line leaves the dialog");
  if (line.bottom > innerHeight + 0.5 || line.right > innerWidth + 0.5) faults.push("the problem line leaves the window");
  return faults;
});

describe("the Save dialog's answers", () => {
  const sessions = editorSessions();

  it("stays open with the reason and the name when nothing was written, and closes once saved", async () => {
    const settings = await makeSettingsDir();
    mkdirSync(join(settings, "Brenvale", "Taken.fxp"), { recursive: true });  // a folder in the file's place
    const s = await sessions.open(settings);
    await openDialog(s.page, "#savePreset", "savePresetModal");
    await s.page.fill("#presetName", "Taken");
    await s.page.click("#savePresetModalOk");
    await s.settle();
    assert.deepEqual(s.sentArbitrary(102), ["Taken"]);
    assert.deepEqual(await saveDialogState(s.page), {
      open: true, name: "Taken", problem: "Not saved: a folder of that name is in the way.", saveEnabled: true,
    });
    assert.equal(await s.page.evaluate(() => document.activeElement.id), "presetName");
    assert.deepEqual(await userPresets(s.page), ["Taken"], "the list as the opening sent it");

    for (const [width, height] of [[400, 300], [800, 600]]) {
      await resize(s.page, width, height);
      assert.deepEqual(await dialogFaults(s.page, "savePresetModal"), [], `at ${width} x ${height}`);
      assert.deepEqual(await problemFaults(s.page), [], `at ${width} x ${height}`);
      if (!screenshotDir) continue;
      await mkdir(screenshotDir, { recursive: true });
      for (const mode of ["light", "dark"]) {
        await s.page.evaluate((m) => handleUIModeChange(m === "dark" ? 2 : 1), mode);
        await s.page.screenshot({ path: join(screenshotDir, `editor-${width}-save-failed-${mode}.png`) });
      }
    }
    await resize(s.page, 800, 600);

    // A change of the name clears the reason; this one is saved, and the dialog closes.
    await s.page.fill("#presetName", "Free");
    assert.equal((await saveDialogState(s.page)).problem, "");
    await s.page.click("#savePresetModalOk");
    await waitClosed(s.page, "savePresetModal");
    assert.deepEqual((await userPresets(s.page)).sort(), ["Free", "Taken"]);

    // Opened again: the kept name, no old reason.
    await openDialog(s.page, "#savePreset", "savePresetModal");
    assert.deepEqual(await saveDialogState(s.page), { open: true, name: "Free", problem: "", saveEnabled: true });
  });

  it("says which characters a name can't hold as they are typed, and sends no such name", async () => {
    const s = await sessions.open();
    await openDialog(s.page, "#savePreset", "savePresetModal");
    const cases = [
      ["Wait...", "A name can\u2019t contain \u201c..\u201d."],
      ["Take 2..3", "A name can\u2019t contain \u201c..\u201d."],
      ["a/b", "A name can\u2019t contain \u201c/\u201d."],
      ["a\\b", "A name can\u2019t contain \u201c\\\u201d."],
      ["x/..\\", "A name can\u2019t contain \u201c/\u201d, \u201c\\\u201d or \u201c..\u201d."],
    ];
    for (const [name, problem] of cases) {
      await s.page.fill("#presetName", "");
      await s.page.locator("#presetName").pressSequentially(name);
      assert.deepEqual(await saveDialogState(s.page), { open: true, name, problem, saveEnabled: false }, name);
      await s.page.press("#presetName", "Enter");
      await s.page.click("#savePresetModalOk", { force: true });
      assert.equal((await saveDialogState(s.page)).open, true, name);
    }
    await s.settle();
    assert.deepEqual(s.sentArbitrary(102), []);

    await s.page.click("#presetName");
    await s.page.keyboard.press("End");
    await s.page.keyboard.press("Backspace");
    assert.deepEqual(await saveDialogState(s.page), { open: true, name: "x/..", problem:
      "A name can\u2019t contain \u201c/\u201d or \u201c..\u201d.", saveEnabled: false });
    await s.page.fill("#presetName", "Take 2.3");
    assert.deepEqual(await saveDialogState(s.page), { open: true, name: "Take 2.3", problem: "", saveEnabled: true });
    await s.page.press("#presetName", "Enter");
    await waitClosed(s.page, "savePresetModal");
    assert.deepEqual(s.sentArbitrary(102), ["Take 2.3"]);
    assert.deepEqual(await userPresets(s.page), ["Take 2.3"]);
  });

  it("lists every user preset of a folder holding far more names than one script carries", async () => {
    const settings = await makeSettingsDir();
    const names = [];
    for (let i = 0; i < 12000; ++i) {
      const head = `Preset ${i} `;
      names.push(head + "x".repeat(64 - head.length));
    }
    mkdirSync(join(settings, "Brenvale"), { recursive: true });
    for (const name of names) writeFileSync(join(settings, "Brenvale", name + ".fxp"), "");
    const s = await sessions.open(settings);
    assert.ok(s.scripts.some((x) => x.startsWith("SAMFD(201, ")), "the list came in batches");
    const listed = await userPresets(s.page);
    assert.equal(listed.length, names.length);
    assert.deepEqual(listed.sort(), names.sort());
  });

  it("joins the list's batches, shows no list with a batch missing, and takes a list in one message", async () => {
    const s = await sessions.open();
    const listed = () => userPresets(s.page);
    const b64 = (value) => Buffer.from(JSON.stringify(value), "utf8").toString("base64");
    await s.page.evaluate(([a, b, c]) => { SAMFD(201, 0, a); SAMFD(201, 0, b); SAMFD(200, 0, c); },
                          [b64(["a", "b"]), b64(["c"]), b64(["d"])]);
    assert.deepEqual(await listed(), ["a", "b", "c", "d"]);
    await s.page.evaluate(([a, c]) => { SAMFD(201, 0, a); SAMFD(201, 0, "%%%"); SAMFD(200, 0, c); },
                          [b64(["x"]), b64(["y"])]);
    assert.deepEqual(await listed(), ["a", "b", "c", "d"], "a list with a gap is not shown");
    await s.page.evaluate((c) => SAMFD(200, 0, c), b64(["one"]));
    assert.deepEqual(await listed(), ["one"]);
  });
});
