// The browser tests' web view: Debian's Chromium, driven by playwright-core, shows the editor page of
// a real Brenvale instance running in tools/editor-bridge (editor_bridge). The bridge's web-view
// events (load, script calls) are carried out in the page; the page's messages (IPlugSendMsg) go
// back to the bridge, in the order posted.
import { spawn } from "node:child_process";
import { rmSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import assert from "node:assert/strict";
import { after, afterEach, before } from "node:test";
import { chromium } from "playwright-core";

export const bridgePath = process.env.BRENVALE_EDITOR_BRIDGE;
export const screenshotDir = process.env.BRENVALE_SCREENSHOT_DIR;
if (!bridgePath) throw new Error("set BRENVALE_EDITOR_BRIDGE to the editor_bridge executable");

// The page gets no base address of its own: any request besides the document itself is a fault.
const kPageUrl = "http://brenvale.invalid/";

// What a web view injects before any of the page's scripts runs.
// It also counts what it posts, so that the tests can wait for every message to arrive.
const kInjectedScript =
  "window.__brenvalePosted = 0;\n" +
  "window.IPlugSendMsg = function (m) { ++window.__brenvalePosted; window.__brenvalePost(JSON.stringify(m)); };";

export async function launchBrowser() {
  const userDataDir = await mkdtemp(join(tmpdir(), "brenvale-chromium-"));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: process.env.BRENVALE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
    viewport: { width: 800, height: 600 },
    colorScheme: "light",
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}

// Every settings folder a test file made goes when its process ends, whatever the outcome.
const settingsDirs = [];
process.on("exit", () => {
  for (const dir of settingsDirs) rmSync(dir, { recursive: true, force: true });
});

export async function makeSettingsDir() {
  const dir = await mkdtemp(join(tmpdir(), "brenvale-settings-"));
  settingsDirs.push(dir);
  return dir;
}

export async function waitFor(condition, what, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 10));
  }
}

// One plug-in instance with its editor in one browser page.
export class EditorSession {
  constructor(context, settingsDir) {
    this.context = context;
    this.settingsDir = settingsDir;
    this.scripts = [];      // every script the plug-in had evaluated, in order
    this.messages = [];     // every message the page posted, parsed
    this.hostCalls = [];    // every call of the host callback
    this.requests = [];     // every request the page made
    this.pageErrors = [];   // uncaught exceptions and failed script calls
    this.bridgeErrors = [];
    this.chain = Promise.resolve();  // the page's work, in the order the bridge asked for it
    this.replies = new Map();
    this.nextId = 1;
    this.waiters = [];
    this.receivedThisLoad = 0;
  }

  static async start(context, settingsDir, viewport) {
    const s = new EditorSession(context, settingsDir);
    s.page = await context.newPage();
    if (viewport) await s.page.setViewportSize(viewport);
    s.page.on("pageerror", (e) => s.pageErrors.push(String(e)));
    s.page.on("request", (r) => s.requests.push(r.url()));
    await s.page.exposeBinding("__brenvalePost", (source, text) => s.onPageMessage(text));
    await s.page.addInitScript({ content: kInjectedScript });
    await s.page.route("**/*", (route) =>
      route.request().url() === kPageUrl
        ? route.fulfill({ status: 200, contentType: "text/html", body: s.html })
        : route.abort());
    s.proc = spawn(bridgePath, [], {
      env: { ...process.env, XDG_DATA_HOME: settingsDir },
      stdio: ["pipe", "pipe", "inherit"],
    });
    s.exited = new Promise((resolve) => s.proc.on("exit", (code, signal) => resolve({ code, signal })));
    createInterface({ input: s.proc.stdout }).on("line", (line) => s.onBridgeLine(line));
    return s;
  }

  send(command) {
    this.proc.stdin.write(JSON.stringify(command) + "\n");
  }

  onPageMessage(text) {
    ++this.receivedThisLoad;
    this.messages.push(JSON.parse(text));
    this.send({ cmd: "message", json: text });
  }

  onBridgeLine(line) {
    const event = JSON.parse(line);
    switch (event.event) {
      case "load":
        this.html = event.html;
        this.loads = (this.loads || 0) + 1;
        this.enqueue(async () => {
          this.receivedThisLoad = 0;
          await this.page.goto(kPageUrl, { waitUntil: "load" });
          this.send({ cmd: "loaded" });
        });
        break;
      case "eval":
        this.enqueue(async () => {
          this.scripts.push(event.script);
          await this.page.evaluate(event.script);
        });
        break;
      case "host":
        this.hostCalls.push(event);
        break;
      case "reply":
        this.replies.get(event.id)?.(event);
        this.replies.delete(event.id);
        break;
      case "error":
        this.bridgeErrors.push(event.what);
        break;
    }
    for (const w of this.waiters.filter((w) => w.match(event))) {
      this.waiters.splice(this.waiters.indexOf(w), 1);
      w.resolve(event);
    }
  }

  enqueue(work) {
    this.chain = this.chain.then(work).catch((e) => this.pageErrors.push(String(e)));
  }

  nextEvent(name) {
    return new Promise((resolve) => this.waiters.push({ match: (e) => e.event === name, resolve }));
  }

  request(command) {
    const id = this.nextId++;
    const reply = new Promise((resolve) => this.replies.set(id, resolve));
    this.send({ ...command, id });
    return reply;
  }

  // The host opens the editor; resolves once the page holds everything the opening sends.
  async open() {
    const opened = this.nextEvent("opened");
    const before = this.scripts.length;
    this.send({ cmd: "open" });
    const { result } = await opened;
    if (result !== 1) throw new Error("the plug-in refused to open its editor");
    // Bounded generously: the first opening of a browser that starts beside the other test files'
    // browsers and a sanitizer build can take several seconds.
    await waitFor(() => this.scripts.slice(before).some((s) => s.startsWith("SAMFD(200,")), "the opening", 20000);
    await this.chain;
  }

  // Waits until everything the page posted has been handled by the plug-in, and everything the
  // plug-in sent in answer has been carried out in the page.
  async settle() {
    const posted = await this.page.evaluate(() => __brenvalePosted);
    await waitFor(() => this.receivedThisLoad >= posted, "the page's messages");
    await this.request({ cmd: "sync" });
    await this.chain;
  }

  // The plug-in's value of a parameter: { normalized, value }.
  async param(index) {
    const { normalized, value } = await this.request({ cmd: "param", index });
    return { normalized, value };
  }

  setParameterFromHost(index, value) {
    this.send({ cmd: "setParameter", index, value });
  }

  // Waits for the next editor tick to have carried out its script calls.
  async nextTick() {
    const count = this.scripts.length;
    await waitFor(() => this.scripts.length > count, "a script from the editor tick");
    await this.settle();
  }

  sentValues(paramIdx) {
    return this.messages.filter((m) => m.msg === "SPVFUI" && m.paramIdx === paramIdx).map((m) => m.value);
  }

  sentArbitrary(msgTag) {
    return this.messages.filter((m) => m.msg === "SAMFUI" && m.msgTag === msgTag)
      .map((m) => Buffer.from(m.data, "base64").toString("utf8"));
  }

  automation(index) {
    return this.hostCalls.filter((c) => c.opcode === 0 && c.index === index).map((c) => c.opt);
  }

  // Widget values inside the page, by parameter index.
  widgetValues() {
    return this.page.evaluate(() => {
      const values = {};
      controls.forEach((c) => { values[c.getParamIdx()] = c.getValue(); });
      return values;
    });
  }

  async stop() {
    this.send({ cmd: "quit" });
    this.proc.stdin.end();
    const exit = await this.exited;
    await this.page.close();
    return exit;
  }
}

export function near(actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not within ${tolerance} of ${expected}`);
}

// For a test suite: one browser, and editor sessions that end after each test (or when the next one
// opens) with no error in the page or the bridge and a clean exit of the bridge.
export function editorSessions() {
  let browser;
  let current;
  const finish = async () => {
    if (!current) return;
    const s = current;
    current = undefined;
    assert.deepEqual(s.pageErrors, [], "errors in the page");
    assert.deepEqual(s.bridgeErrors, [], "errors in the bridge");
    assert.deepEqual(await s.stop(), { code: 0, signal: null }, "the bridge's exit");
  };
  before(async () => { browser = await launchBrowser(); });
  after(async () => { await browser.close(); });
  afterEach(finish);
  return {
    // A new instance with its editor open; settings folder and viewport are optional.
    async open(settingsDir, viewport) {
      await finish();
      current = await EditorSession.start(browser.context, settingsDir ?? await makeSettingsDir(), viewport);
      await current.open();
      return current;
    },
  };
}
