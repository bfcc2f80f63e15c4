// The editor of Brenvale.so in a host's X11 window, under a private X server: opening, painting,
// closing and reopening, a dead editor process coming back, a missing one, what the window shows
// while the editor opens, how it fills host windows of other sizes, and captures of the editor in
// light and dark mode (written to the build folder's screenshots/).
#include <signal.h>

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "BrenvaleBinary.h"
#include "ProcessCensus.h"
#include "TempSettings.h"
#include "vst2/Types.h"
#include "vst2host/EditorWindow.h"
#include "vst2host/OpeningFrames.h"

namespace {

using namespace std::chrono_literals;
using vst2host::EditorWindow;
using vst2host::HostInstance;

constexpr const char* kEditorName = "Brenvale-editor";

// Whether the page shows: the window is covered (not the host window's own black) and holds more
// than the one colour of an empty web view.
bool PageShown(const vst2host::Image& image) {
    std::size_t painted = 0, samples = 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4, ++samples) {
            painted += image.At(x, y) != 0;
            colours.insert(image.At(x, y));
        }
    return painted > samples * 9 / 10 && colours.size() > 8;
}

class BrenvaleEditor : public TempSettings {
protected:
    void SetUp() override {
        TempSettings::SetUp();
        census::BecomeSubreaper();
    }
    void TearDown() override {
        EXPECT_TRUE(census::Settle(kEditorName, 15s)) << "a process was left behind";
        TempSettings::TearDown();
    }

    // Idles until the page shows and has stopped changing (its values have arrived).
    bool RunUntilPainted(HostInstance& host, std::chrono::milliseconds timeout = 30s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        vst2host::Image last;
        while (std::chrono::steady_clock::now() < end) {
            window.Run(host, 200ms);
            vst2host::Image now = window.Capture();
            if (PageShown(now) && now.rgb == last.rgb) return true;
            last = std::move(now);
        }
        return false;
    }

    std::vector<census::Process> Editors() {
        auto all = census::Children();
        all.erase(std::remove_if(all.begin(), all.end(), [](const census::Process& p) { return p.name != kEditorName; }),
                  all.end());
        return all;
    }

    EditorWindow window{800, 600};
};

TEST_F(BrenvaleEditor, OpensInTheHostWindowAtItsSize) {
    auto host = vst2test::Open();
    vst2::ERect* rect = nullptr;
    ASSERT_EQ(host->Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 600);
    ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    EXPECT_EQ(Editors().size(), 1u);
    ASSERT_TRUE(RunUntilPainted(*host));
    EXPECT_EQ(window.ChildCount(), 1);
    EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
    window.ProcessEvents();
    EXPECT_EQ(window.ChildCount(), 0);
    EXPECT_TRUE(Editors().empty());
}

TEST_F(BrenvaleEditor, CapturesInLightAndDarkMode) {
    std::filesystem::create_directories(SCREENSHOT_DIR);
    for (const auto& [mode, file] : {std::pair{1, "editor-light.png"}, std::pair{2, "editor-dark.png"}}) {
        std::filesystem::create_directories(SettingsDir());
        std::ofstream(PrefsFile()) << "{\"dark\":" << mode << "}";
        auto host = vst2test::Open();
        ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
        ASSERT_TRUE(RunUntilPainted(*host)) << file;
        vst2host::WritePng(std::string(SCREENSHOT_DIR) + "/" + file, window.Capture());
        host->Dispatch(vst2::effEditClose);
    }
}

TEST_F(BrenvaleEditor, TwentyOpeningsLeaveNoProcessOrDescriptorBehind) {
    auto host = vst2test::Open();
    // The first opening asks for the host's GLib context, which GLib makes once per process (with a
    // wake-up descriptor of its own): made here, before the count, as an earlier test used to.
    g_main_context_default();
    const int descriptors = census::OpenDescriptors();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1) << "opening " << i;
        // Some closed while the page still loads, some once it shows.
        if (i % 5 == 0)
            ASSERT_TRUE(RunUntilPainted(*host)) << "opening " << i;
        else
            window.Run(*host, 100ms);
        ASSERT_EQ(host->Dispatch(vst2::effEditClose), 1);
        window.ProcessEvents();
        ASSERT_EQ(window.ChildCount(), 0) << "opening " << i;
        ASSERT_TRUE(census::Children().empty()) << "opening " << i;
    }
    EXPECT_EQ(census::OpenDescriptors(), descriptors);
}

TEST_F(BrenvaleEditor, AKilledEditorLeavesThePluginWorking) {
    auto host = vst2test::Open();
    ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    ASSERT_TRUE(RunUntilPainted(*host));
    const auto editors = Editors();
    ASSERT_EQ(editors.size(), 1u);
    ::kill(editors[0].pid, SIGKILL);
    window.Run(*host, 300ms);
    vst2test::Set(*host, 3, 0.25f);  // host changes keep flowing while no page is there
    window.Run(*host, 300ms);
    EXPECT_FLOAT_EQ(vst2test::Get(*host, 3), 0.25f);
    std::vector<float> left(256, 0.5f), right(256, 0.5f), outL(256), outR(256);
    float* ins[] = {left.data(), right.data()};
    float* outs[] = {outL.data(), outR.data()};
    host->Effect()->processReplacing(host->Effect(), ins, outs, 256);
    EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
    // Its web and network processes were left to init, which is this test here.
    census::Reap(census::Children(), 5s);
    ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    EXPECT_TRUE(RunUntilPainted(*host));
    EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
}

TEST_F(BrenvaleEditor, ClosingThePluginWithTheEditorOpenEndsTheEditor) {
    auto host = vst2test::Open();
    ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    window.Run(*host, 300ms);
    host->Close();
    EXPECT_TRUE(census::Children().empty());
}

TEST_F(BrenvaleEditor, NoEditorWithoutTheEditorProgramOrADisplay) {
    // A copy of the plug-in in a folder of its own has no editor program beside it.
    const std::string folder = Root() + "/alone";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(BRENVALE_VST2_PATH, folder + "/Brenvale.so");
    {
        vst2host::PluginLibrary copy(folder + "/Brenvale.so");
        HostInstance host(copy.Entry("VSTPluginMain"));
        host.Dispatch(vst2::effOpen);
        EXPECT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 0);
        host.Dispatch(vst2::effEditIdle);
        EXPECT_EQ(host.Dispatch(vst2::effEditClose), 1);
    }
    // An editor program that cannot reach the display gives up, and the host hears it at once.
    const std::string display = getenv("DISPLAY");
    unsetenv("DISPLAY");
    auto host = vst2test::Open();
    EXPECT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 0);
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    host->Dispatch(vst2::effEditClose);
}

// Share of pixels that differ between two captures of the same size.
double Difference(const vst2host::Image& a, const vst2host::Image& b) {
    std::size_t differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) differ += a.At(x, y) != b.At(x, y);
    return double(differ) / double(a.width * a.height);
}

TEST_F(BrenvaleEditor, AHostWithoutIdleCallsGetsTheEditorFromItsGLibLoop) {
    auto host = vst2test::Open();
    ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    ASSERT_TRUE(RunUntilPainted(*host));
    const vst2host::Image withIdle = window.Capture();
    host->Dispatch(vst2::effEditClose);
    window.Clear();
    ASSERT_GT(Difference(withIdle, window.Capture()), 0.5);

    // A host whose user-interface thread runs GLib's loop and never calls effEditIdle: the same
    // editor shows, page and values.
    auto quiet = vst2test::Open();
    ASSERT_TRUE(g_main_context_acquire(nullptr));
    ASSERT_EQ(quiet->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    const auto end = std::chrono::steady_clock::now() + 30s;
    double difference = 1.0;
    while (std::chrono::steady_clock::now() < end && difference > 0.01) {
        for (int i = 0; i < 20; ++i) {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            window.ProcessEvents();
            std::this_thread::sleep_for(10ms);
        }
        difference = Difference(withIdle, window.Capture());
    }
    EXPECT_LE(difference, 0.01);
    quiet->Dispatch(vst2::effEditClose);
    g_main_context_release(nullptr);
}

struct Size {
    int w, h;
};

// The last column and row of a capture holding anything but the page's background.
Size ContentExtent(const vst2host::Image& image, std::uint32_t background) {
    Size last{-1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) != background) {
                last.w = std::max(last.w, x);
                last.h = std::max(last.h, y);
            }
    return last;
}

// What is wrong with a capture of the host's window that should show the page laid out at its size
// (no larger than the window) at the top left, and the page's background beyond; empty when nothing is.
std::string Unfilled(const vst2host::Image& image, Size page, std::uint32_t background) {
    char text[128];
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((x >= page.w || y >= page.h) && image.At(x, y) != background) {
                std::snprintf(text, sizeof text, "pixel %d,%d beyond the page is %06x", x, y, unsigned(image.At(x, y)));
                return text;
            }
    // The host window's own black shows as whole rows or columns of it (the page has black lines, no more).
    std::vector<int> blackInRow(std::size_t(image.height)), blackInColumn(std::size_t(image.width));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) == 0) {
                ++blackInRow[std::size_t(y)];
                ++blackInColumn[std::size_t(x)];
            }
    for (int y = 0; y < image.height; ++y)
        if (blackInRow[std::size_t(y)] == image.width) return "row " + std::to_string(y) + " is black";
    for (int x = 0; x < image.width; ++x)
        if (blackInColumn[std::size_t(x)] == image.height) return "column " + std::to_string(x) + " is black";
    // Laid out at its size, the page's content reaches close to its right and bottom edges and stops
    // short of them; cut off, it would run to the window's edge.
    const Size extent = ContentExtent(image, background);
    if (extent.w < page.w * 95 / 100 || extent.w >= page.w - 2 || extent.h < page.h * 95 / 100 ||
        extent.h >= page.h - 2) {
        std::snprintf(text, sizeof text, "the page's content ends at %d,%d", extent.w, extent.h);
        return text;
    }
    return {};
}

// The editor fills the host's window, at opening and after every change of its size: nowhere the
// window's own black, the page laid out at the window's size held within the sizes it lays out at
// (400x300 to 1600x1200), the page's background beyond.
TEST_F(BrenvaleEditor, FillsTheHostWindowAndFollowsItsSize) {
    struct Step {
        Size window, page;
    };
    struct Case {
        const char* name;
        int mode;
        std::uint32_t background;
        Size opening;             // the window's size at effEditOpen
        std::vector<Step> steps;  // its sizes from then on
        bool followsPlugin = false;  // the host sizes its window to the plug-in's, 6 pixels taller
    };
    const Case cases[] = {
        // Ardour 7 opens the editor in a 1x1 window, then sizes it 6 pixels taller than the editor
        // asks, and takes any change of the plug-in's window in its own for a request.
        {"Ardour 7", 1, 0xffffff, {1, 1}, {{{800, 606}, {800, 606}}}, true},
        {"larger", 1, 0xffffff, {1000, 700}, {{{1000, 700}, {1000, 700}}}},
        {"smaller", 1, 0xffffff, {500, 400}, {{{500, 400}, {500, 400}}}},
        {"resized while open", 1, 0xffffff, {800, 600},
         {{{800, 600}, {800, 600}}, {{1200, 900}, {1200, 900}}, {{640, 480}, {640, 480}}}},
        {"beyond the page's sizes, dark", 2, 0x212529, {1800, 1300},
         {{{1800, 1300}, {1600, 1200}}, {{1000, 700}, {1000, 700}}}},
    };
    std::filesystem::create_directories(SCREENSHOT_DIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(SettingsDir());
        std::ofstream(PrefsFile()) << "{\"dark\":" << c.mode << "}";
        EditorWindow parent(c.opening.w, c.opening.h);
        if (c.followsPlugin) parent.FollowPluginWindow(0, 6);
        auto host = vst2test::Open();
        ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, parent.Handle()), 1);
        for (const Step& step : c.steps) {
            const std::string size = std::to_string(step.window.w) + "x" + std::to_string(step.window.h);
            SCOPED_TRACE("window " + size);
            parent.Resize(step.window.w, step.window.h);
            // Until the picture stands still and is right.
            const auto end = std::chrono::steady_clock::now() + 30s;
            std::string fault = "no capture";
            vst2host::Image last, now;
            while (std::chrono::steady_clock::now() < end) {
                parent.Run(*host, 200ms);
                now = parent.Capture();
                if (now.rgb == last.rgb && (fault = Unfilled(now, step.page, c.background)).empty()) break;
                last = now;
            }
            vst2host::WritePng(std::string(SCREENSHOT_DIR) + "/editor-filling-" + size + ".png", now);
            EXPECT_EQ(fault, "");
            EXPECT_EQ(parent.Width(), step.window.w);
            EXPECT_EQ(parent.Height(), step.window.h);
        }
        EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
    }
}

// The fader that moved between two captures: of all that changed in the lower two thirds of the
// editor (where its faders are; the decay graph above changes too), the band of columns whose changes
// reach furthest up and down (a handle travels the whole track; texts change within a line).
struct Fader {
    int x = -1;    // centre of the band
    int top = -1;  // highest change in the band: the handle, when the second capture has it at the top
    int travel = 0;
};

Fader MovedFader(const vst2host::Image& a, const vst2host::Image& b) {
    std::vector<int> top(std::size_t(a.width), INT_MAX), bottom(std::size_t(a.width), -1);
    for (int y = a.height / 3; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                top[std::size_t(x)] = std::min(top[std::size_t(x)], y);
                bottom[std::size_t(x)] = std::max(bottom[std::size_t(x)], y);
            }
    Fader f;
    for (int x = 0; x < a.width; ++x) f.travel = std::max(f.travel, bottom[std::size_t(x)] - top[std::size_t(x)]);
    long sum = 0, n = 0;
    for (int x = 0; x < a.width; ++x)
        if (bottom[std::size_t(x)] - top[std::size_t(x)] >= f.travel * 9 / 10) {
            sum += x;
            ++n;
            f.top = f.top < 0 ? top[std::size_t(x)] : std::min(f.top, top[std::size_t(x)]);
        }
    if (n) f.x = int(sum / n);
    return f;
}

// The page's values, host changes and a mouse drag, end to end. Reverb Length (index 3) is a fader:
// where it moves between 0 and 1 shows where it is; a drag on it must reach the host as automation.
TEST_F(BrenvaleEditor, ThePageFollowsTheHostAndAFaderDragReachesTheHost) {
    auto host = vst2test::Open();
    constexpr int kLength = 3;
    vst2test::Set(*host, kLength, 0.f);
    ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    ASSERT_TRUE(RunUntilPainted(*host));
    const vst2host::Image atZero = window.Capture();

    vst2test::Set(*host, kLength, 1.f);
    window.Run(*host, 500ms);
    const vst2host::Image atOne = window.Capture();
    const Fader moved = MovedFader(atZero, atOne);
    ASSERT_GT(moved.travel, 100) << "a host change did not move the fader's handle along its track";

    // Drag the handle (at the top of what changed) down.
    host->ClearEvents();
    const int x = moved.x, y = moved.top + 15;
    const std::string drag = "xdotool mousemove --window " + std::to_string(window.Id()) + " " + std::to_string(x) +
                             " " + std::to_string(y) + " mousedown 1 sleep 0.2";
    std::string steps;
    for (int dy = 20; dy <= 100; dy += 20)
        steps += " mousemove --window " + std::to_string(window.Id()) + " " + std::to_string(x) + " " +
                 std::to_string(y + dy) + " sleep 0.05";
    ASSERT_EQ(std::system((drag + steps + " mouseup 1").c_str()), 0);
    window.Run(*host, 1000ms);
    const auto automations = host->Events().automations;
    ASSERT_FALSE(automations.empty()) << "the drag did not reach the host";
    EXPECT_EQ(automations.back().first, kLength);
    EXPECT_GT(automations.back().second, 0.f);
    EXPECT_LT(automations.back().second, 1.f);
    EXPECT_FLOAT_EQ(vst2test::Get(*host, kLength), automations.back().second);
    EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);

    // A new opening shows the values as they stand.
    window.Clear();
    vst2test::Set(*host, kLength, 0.f);
    ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    ASSERT_TRUE(RunUntilPainted(*host));
    EXPECT_LT(Difference(atZero, window.Capture()), 0.001);
    EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
}

// Values other than the defaults, so that a picture of the defaults can't pass for the instance's.
void SetOwnValues(HostInstance& host) {
    vst2test::Set(host, 3, 0.8f);   // Reverb Length
    vst2test::Set(host, 7, 0.6f);   // Pre delay
    vst2test::Set(host, 2, 0.3f);   // Dry/Wet
    vst2test::Set(host, 8, 0.75f);  // Bit depth
}

vst2host::Opening WatchUntilSettled(EditorWindow& window, HostInstance& host) {
    vst2host::WatchTiming timing;
    timing.duration = 30s;
    timing.quiet = 2s;
    EXPECT_EQ(std::system("xdotool mousemove 1270 1010"), 0);  // no pointer over the page: no hover effect
    window.Clear();
    return vst2host::WatchOpening(window, host, timing);
}

std::string Describe(const vst2host::Opening& opening) {
    std::ostringstream out;
    vst2host::PrintOpening(opening, out);
    return out.str();
}

// From the moment effEditOpen returns the window shows the page's background, in the colour mode the
// preferences hold (Auto: the desktop's), and then the page with its values, nothing in between.
TEST_F(BrenvaleEditor, OpensOnThePageBackgroundThenShowsThePageWhole) {
    struct Case {
        int mode;
        const char* gtkTheme;  // the desktop's theme, GTK's way
        std::uint32_t background;
    };
    const Case cases[] = {
        {1, nullptr, 0xffffff}, {2, nullptr, 0x212529}, {0, nullptr, 0xffffff}, {0, "Adwaita:dark", 0x212529}};
    const char* theme = getenv("GTK_THEME");
    const std::optional<std::string> desktopTheme = theme ? std::optional<std::string>(theme) : std::nullopt;
    unsetenv("GTK_THEME");
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.gtkTheme ? std::string(", theme ") + c.gtkTheme : ""));
        std::filesystem::create_directories(SettingsDir());
        std::ofstream(PrefsFile()) << "{\"dark\":" << c.mode << "}";
        if (c.gtkTheme) setenv("GTK_THEME", c.gtkTheme, 1);
        auto host = vst2test::Open();
        SetOwnValues(*host);
        const vst2host::Opening opening = WatchUntilSettled(window, *host);
        unsetenv("GTK_THEME");
        ASSERT_TRUE(opening.opened);
        const auto& first = opening.frames.front();
        EXPECT_EQ(first.kind, vst2host::FrameClass::Background) << Describe(opening);
        EXPECT_EQ(first.colour, c.background) << Describe(opening);
        for (const auto& f : opening.frames) {
            const bool background = f.kind == vst2host::FrameClass::Background && f.colour == c.background;
            EXPECT_TRUE(background || f.kind == vst2host::FrameClass::Settled) << Describe(opening);
        }
        EXPECT_EQ(vst2host::Classify(opening.frames.back().image), vst2host::FrameClass::Partial)
            << "the page never showed\n" << Describe(opening);
        EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
    }
    if (desktopTheme) setenv("GTK_THEME", desktopTheme->c_str(), 1);
}

// The first picture with controls shows the instance's own values: the host moving a fader away and
// back brings the same picture again.
TEST_F(BrenvaleEditor, TheFirstPictureWithControlsShowsTheInstancesValues) {
    auto host = vst2test::Open();
    SetOwnValues(*host);
    const vst2host::Opening opening = WatchUntilSettled(window, *host);
    ASSERT_TRUE(opening.opened);
    const auto firstWithControls = std::find_if(
        opening.frames.begin(), opening.frames.end(),
        [](const vst2host::WatchedFrame& f) { return vst2host::Classify(f.image) == vst2host::FrameClass::Partial; });
    ASSERT_NE(firstWithControls, opening.frames.end()) << Describe(opening);

    vst2test::Set(*host, 3, 0.2f);
    window.Run(*host, 300ms);
    ASSERT_TRUE(RunUntilPainted(*host));
    const vst2host::Image moved = window.Capture();
    EXPECT_GT(Difference(moved, firstWithControls->image), 0.001) << "the fader's move does not show";
    vst2test::Set(*host, 3, 0.8f);
    window.Run(*host, 300ms);
    ASSERT_TRUE(RunUntilPainted(*host));
    EXPECT_LT(Difference(window.Capture(), firstWithControls->image), 0.001);
    EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
}

// Hosts such as Ardour hide and show the editor's window and never close it: an editor program that
// dies comes back by itself, in the same window, with the instance's values as they stand.
TEST_F(BrenvaleEditor, AKilledEditorComesBackInTheSameWindowWithTheCurrentValues) {
    auto host = vst2test::Open();
    SetOwnValues(*host);
    ASSERT_EQ(host->Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    ASSERT_TRUE(RunUntilPainted(*host));
    const vst2host::Image before = window.Capture();
    const auto first = Editors();
    ASSERT_EQ(first.size(), 1u);
    ::kill(first[0].pid, SIGKILL);
    vst2test::Set(*host, 3, 0.2f);  // while no editor runs

    ASSERT_TRUE(RunUntilPainted(*host, 15s)) << "no editor came back";
    const auto second = Editors();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].pid, first[0].pid);
    EXPECT_EQ(window.ChildCount(), 1);
    EXPECT_GT(Difference(before, window.Capture()), 0.001) << "the new editor shows the old value";
    // And it is the live page: moved back, the fader shows as before.
    vst2test::Set(*host, 3, 0.8f);
    window.Run(*host, 300ms);
    ASSERT_TRUE(RunUntilPainted(*host));
    EXPECT_LT(Difference(before, window.Capture()), 0.001);

    EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
    window.ProcessEvents();
    EXPECT_EQ(window.ChildCount(), 0);
    EXPECT_TRUE(Editors().empty());
}

// An editor program that ends as soon as it starts is started again only a few times; then the
// host's window shows the page's background, and the plug-in works on, until the next opening.
TEST_F(BrenvaleEditor, AnEditorThatKeepsEndingIsRetriedAFewTimesThenThePageBackgroundStays) {
    const std::string folder = Root() + "/failing";
    std::filesystem::create_directories(folder);
    const std::filesystem::path built(BRENVALE_VST2_PATH);
    std::filesystem::copy_file(built, folder + "/Brenvale.so");
    const std::string program = folder + "/" + kEditorName;
    std::filesystem::copy_file(built.parent_path() / kEditorName, program);
    std::filesystem::create_directories(SettingsDir());
    std::ofstream(PrefsFile()) << "{\"dark\":2}";
    vst2host::PluginLibrary copy(folder + "/Brenvale.so");
    HostInstance host(copy.Entry("VSTPluginMain"));
    host.Dispatch(vst2::effOpen);
    ASSERT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, window.Handle()), 1);
    ASSERT_TRUE(RunUntilPainted(host));

    // From now on the program only counts its starts.
    const std::string starts = folder + "/starts";
    std::ofstream(folder + "/failing.sh") << "#!/bin/sh\necho started >> '" << starts << "'\nexit 1\n";
    std::filesystem::permissions(folder + "/failing.sh", std::filesystem::perms::owner_all);
    std::filesystem::rename(folder + "/failing.sh", program);
    const auto editors = Editors();
    ASSERT_EQ(editors.size(), 1u);
    ::kill(editors[0].pid, SIGKILL);
    // Longer than the life that makes an editor count as failing: the plug-in does not start over.
    window.Run(host, 8s);
    std::ifstream in(starts);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    const vst2host::Image image = window.Capture();
    int other = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) other += image.At(x, y) != 0x212529;
    EXPECT_EQ(other, 0) << "pixels that aren't the dark page's background";

    vst2test::Set(host, 3, 0.25f);
    EXPECT_FLOAT_EQ(vst2test::Get(host, 3), 0.25f);
    std::vector<float> left(256, 0.5f), right(256, 0.5f), outL(256), outR(256);
    float* ins[] = {left.data(), right.data()};
    float* outs[] = {outL.data(), outR.data()};
    host.Effect()->processReplacing(host.Effect(), ins, outs, 256);
    EXPECT_EQ(host.Dispatch(vst2::effEditClose), 1);
    EXPECT_TRUE(Editors().empty());
}

}  // namespace
