// The Save and Load dialogs' answers: a save that wrote no file keeps the dialog open with the
// plug-in's reason and the name as typed; a name the plug-in refuses (a blank one too) is explained
// as it is typed and never sent; a user preset that does not load keeps the Load dialog open with the
// reason; a user preset list of any length reaches the Load list whole.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { describe, it } from "node:test";

import { openDialog, typeInto, waitClosed } from "./actions.mjs";
import { editorSessions, makeSettingsDir, screenshotDir } from "./harness.mjs";
import { dialogFaults, resize } from "./layout.mjs";

const userPresets = (page) => page.$$eval("#presets option.user-preset", (os) => os.map((o) => o.textContent));

// Chooses a user preset in the open Load dialog (a factory preset may bear the same name).
async function chooseUserPreset(page, name) {
  const index = await page.$eval("#presets", (list, n) =>
    [...list.options].findIndex((o) => o.classList.contains("user-preset") && o.textContent === n), name);
  assert.ok(index >= 0, name + " is listed");
  await page.selectOption("#presets", { index });
}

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

// What the Load dialog shows: open or not, the preset chosen, the problem line, where the focus is.
const loadDialogState = (page) => page.evaluate(() => {
  const list = document.getElementById("presets");
  const problem = document.getElementById("presetsProblem");
  return {
    open: getComputedStyle(document.getElementById("loadPresetModal")).display !== "none",
    chosen: list.options[list.selectedIndex]?.textContent,
    problem: getComputedStyle(problem).display === "none" ? "" : problem.textContent,
    focus: document.activeElement.id,
  };
});

// The problem line lies inside the dialog and the window, whole.
const problemFaults = (page, lineId = "presetNameProblem", dialogId = "savePresetModal") => page.evaluate(([l, d]) => {
  const line = document.getElementById(l).getBoundingClientRect();
  const body = document.querySelector("#" + d + " .modal-body").getBoundingClientRect();
  const faults = [];
  if (line.width < 1 || line.height < 1) faults.push("the problem line has no size");
  if (line.left < body.left - 0.5 || line.right > body.right + 0.5 || line.bottom > body.bottom + 0.5)
    faults.push("the problem line leaves the dialog");
  if (line.bottom > innerHeight + 0.5 || line.right > innerWidth + 0.5) faults.push("the problem line leaves the window");
  return faults;
}, [lineId, dialogId]);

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
    assert.deepEqual(await userPresets(s.page), [], "the list as the opening sent it: a folder is no preset");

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
    assert.deepEqual(await userPresets(s.page), ["Free"]);

    // Opened again: the kept name, no old reason, selected, so that typing replaces it.
    await openDialog(s.page, "#savePreset", "savePresetModal");
    assert.deepEqual(await saveDialogState(s.page), { open: true, name: "Free", problem: "", saveEnabled: true });
    await s.page.keyboard.type("Other");
    assert.equal((await saveDialogState(s.page)).name, "Other");
  });

  it("says which characters a name can't hold as they are typed, and sends no such name", async () => {
    const s = await sessions.open();
    await openDialog(s.page, "#savePreset", "savePresetModal");
    // Nothing typed yet: nothing to point at, but nothing to save either.
    assert.deepEqual(await saveDialogState(s.page), { open: true, name: "", problem: "", saveEnabled: false });
    const blank = "A name can\u2019t be empty or only spaces.";
    const cases = [
      ["   ", blank],
      ["\u3000", blank],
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

    await s.page.fill("#presetName", "");  // all of it erased
    assert.deepEqual(await saveDialogState(s.page), { open: true, name: "", problem: blank, saveEnabled: false });
    await s.page.locator("#presetName").pressSequentially("x/..\\");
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

  it("keeps the Load dialog open with the reason when a user preset does not load, and closes once one loads",
     async () => {
    const settings = await makeSettingsDir();
    const folder = join(settings, "Brenvale");
    mkdirSync(join(folder, "X.fxp"), { recursive: true });
    writeFileSync(join(folder, "Empty.fxp"), "");
    execFileSync("mkfifo", [join(folder, "Fifo.fxp")]);
    symlinkSync("Nowhere.fxp", join(folder, "Gone.fxp"));
    writeFileSync(join(folder, "Big.fxp"), Buffer.alloc(1024 * 1024 + 1));
    writeFileSync(join(folder, "Junk.fxp"), Buffer.from(Array.from({ length: 600 }, (_, i) => (i * 97 + 13) % 256)));
    const s = await sessions.open(settings);
    await typeInto(s.page, "#length-val", "7777");
    await openDialog(s.page, "#savePreset", "savePresetModal");
    await s.page.keyboard.type("Good");
    await s.page.keyboard.press("Enter");
    await waitClosed(s.page, "savePresetModal");
    assert.deepEqual((await userPresets(s.page)).sort(), ["Empty", "Good", "Junk"], "only what a load can open");
    await typeInto(s.page, "#length-val", "600");
    await s.settle();

    await openDialog(s.page, "#loadPreset", "loadPresetModal");
    await chooseUserPreset(s.page, "Junk");
    await s.settle();
    assert.deepEqual(await loadDialogState(s.page), { open: true, chosen: "Junk", focus: "presets",
      problem: "Not loaded: the file is not a preset of this plug-in, or is damaged." });
    assert.equal((await s.param(3)).value, 600, "nothing moved");
    assert.equal(await s.page.inputValue("#length-val"), "600");
    for (const [width, height] of [[400, 300], [800, 600]]) {
      await resize(s.page, width, height);
      assert.deepEqual(await dialogFaults(s.page, "loadPresetModal"), [], `at ${width} x ${height}`);
      assert.deepEqual(await problemFaults(s.page, "presetsProblem", "loadPresetModal"), [], `at ${width} x ${height}`);
      if (!screenshotDir) continue;
      await mkdir(screenshotDir, { recursive: true });
      for (const mode of ["light", "dark"]) {
        await s.page.evaluate((m) => handleUIModeChange(m === "dark" ? 2 : 1), mode);
        await s.page.screenshot({ path: join(screenshotDir, `editor-${width}-load-failed-${mode}.png`) });
      }
    }
    await resize(s.page, 800, 600);
    await chooseUserPreset(s.page, "Empty");
    await s.settle();
    assert.equal((await loadDialogState(s.page)).problem, "Not loaded: the file is empty.");

    // One that loads closes the dialog; opened again, the dialog shows no old reason.
    await chooseUserPreset(s.page, "Good");
    await waitClosed(s.page, "loadPresetModal");
    assert.equal((await s.param(3)).value, 7777);
    await openDialog(s.page, "#loadPreset", "loadPresetModal");
    assert.deepEqual(await loadDialogState(s.page), { open: true, chosen: "Good", problem: "", focus: "loadPresetModal" });

    // A file gone since the list was made.
    rmSync(join(folder, "Junk.fxp"));
    await chooseUserPreset(s.page, "Junk");
    await s.settle();
    assert.equal((await loadDialogState(s.page)).problem, "Not loaded: the file is no longer there.");
    assert.deepEqual(s.sentArbitrary(101), ["Junk", "Empty", "Good", "Junk"]);
    assert.equal((await s.param(3)).value, 7777);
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
