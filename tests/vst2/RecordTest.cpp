// The effect record, names and texts a host reads from Brenvale.so.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BrenvaleBinary.h"
#include "FactoryPresetNames.h"
#include "TempSettings.h"
#include "vst2/Types.h"

namespace {

using vst2test::Open;

// Reads the effect record and identity strings straight after Open, before any program, parameter
// or rate is set.
TEST(BrenvaleRecord, CarriesTheProductIdentity) {
    auto host = Open();
    const vst2::AEffect& e = *host->Effect();
    EXPECT_EQ(e.magic, 0x56737450);
    EXPECT_EQ(e.numPrograms, 25);
    EXPECT_EQ(e.numParams, 13);
    EXPECT_EQ(e.numInputs, 2);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.flags, 0x1039);
    EXPECT_EQ(e.uniqueID, 0x5A497661);
    EXPECT_EQ(e.version, 10000);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_EQ(e.ioRatio, 1.f);
    EXPECT_NE(e.object, nullptr);
    EXPECT_EQ(e.user, nullptr);
    EXPECT_EQ(e.resvd1, 0);
    EXPECT_EQ(e.resvd2, 0);
    // The reserved trailing bytes must all be zero.
    for (char c : e.future) ASSERT_EQ(c, 0);
    EXPECT_EQ(host->Text(vst2::effGetEffectName), "Brenvale");
    EXPECT_EQ(host->Text(vst2::effGetVendorString), "Tallmor");
    EXPECT_EQ(host->Text(vst2::effGetProductString), "Brenvale");
    EXPECT_EQ(host->Dispatch(vst2::effGetVendorVersion), 10000);
    EXPECT_EQ(host->Dispatch(vst2::effGetPlugCategory), 1);  // effect
    EXPECT_EQ(host->Dispatch(vst2::effGetVstVersion), 2400);
    EXPECT_EQ(host->Dispatch(vst2::effSetProcessPrecision, 0, 1), 1);
    EXPECT_EQ(host->Dispatch(vst2::effGetTailSize), 0);
    vst2::ERect* rect = nullptr;
    // The plug-in writes a pointer to its own rectangle through the passed address: 800 by 600
    // with the origin at zero.
    ASSERT_EQ(host->Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 600);
    EXPECT_EQ(rect->right, 800);
    // No web view on this platform: the editor refuses to open instead of showing an empty frame.
    EXPECT_EQ(host->Dispatch(vst2::effEditOpen), 0);
    // Idle answers 0 and close answers 1 even though the editor never opened.
    EXPECT_EQ(host->Dispatch(vst2::effEditIdle), 0);
    EXPECT_EQ(host->Dispatch(vst2::effEditClose), 1);
}

// A host learns from the record, when it creates the instance, whether there is an editor: only
// with the editor program beside the binary (an executable file, links followed) does the plug-in
// claim one and give its size. Each case is a copy of the binary in a folder of its own.
class BrenvaleEditorProgram : public TempSettings {};

TEST_F(BrenvaleEditorProgram, TheRecordClaimsAnEditorOnlyWithTheProgramBesideIt) {
    namespace fs = std::filesystem;
    // The editor program is expected in the same folder as the built plug-in.
    const fs::path program = fs::path(BRENVALE_VST2_PATH).parent_path() / "Brenvale-editor";
    ASSERT_TRUE(fs::is_regular_file(program)) << "the build puts the editor program beside the plug-in";
    // Writes a one-line shell script and gives it exactly the permissions passed.
    const auto script = [](const fs::path& at, fs::perms perms) {
        std::ofstream(at) << "#!/bin/sh\n";
        fs::permissions(at, perms);
    };
    // Each row names what sits beside the copied binary under the editor's name and whether an
    // editor must be claimed; a bare shell script is enough for the claim.
    const struct {
        const char* beside;
        std::function<void(const fs::path&)> make;
        bool editor;
    } cases[] = {
        {"nothing", [](const fs::path&) {}, false},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, false},
        {"a file nobody may execute", [&](const fs::path& at) { script(at, fs::perms::owner_read | fs::perms::owner_write); }, false},
        {"a dangling link", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "gone", at); }, false},
        {"an executable file", [&](const fs::path& at) { script(at, fs::perms::owner_all); }, true},
        {"a link to the editor program", [&](const fs::path& at) { fs::create_symlink(program, at); }, true},
    };
    // Numbers the folders so each case gets a fresh one under the temporary root.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beside);
        const fs::path folder = fs::path(Root()) / std::to_string(n++);
        fs::create_directories(folder);
        // The plug-in looks beside its own file, so each case loads a copy in its folder rather
        // than the build's binary.
        fs::copy_file(BRENVALE_VST2_PATH, folder / "Brenvale.so");
        c.make(folder / "Brenvale-editor");
        vst2host::PluginLibrary copy((folder / "Brenvale.so").string());
        vst2host::HostInstance host(copy.Entry("VSTPluginMain"));
        host.Dispatch(vst2::effOpen);
        EXPECT_EQ((host.Effect()->flags & vst2::effFlagsHasEditor) != 0, c.editor);
        vst2::ERect* rect = nullptr;
        // Without an editor the rectangle query answers 0 and leaves the pointer null.
        EXPECT_EQ(host.Dispatch(vst2::effEditGetRect, 0, 0, &rect), c.editor ? 1 : 0);
        EXPECT_EQ(rect != nullptr, c.editor);
        if (!c.editor) {
            // A made-up window handle; the editor refuses to open, and close still answers 1.
            void* const window = reinterpret_cast<void*>(std::uintptr_t(0x400001));  // an X11 id, never reached
            EXPECT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, window), 0);
            EXPECT_EQ(host.Dispatch(vst2::effEditClose), 1);
        }
    }
}

// Either exported entry name must give a separate instance whose record matches byte for byte
// apart from the object pointer.
TEST(BrenvaleRecord, BothEntryPointsGiveEqualRecordsOfSeparateInstances) {
    auto a = Open("VSTPluginMain");
    auto b = Open("main");
    ASSERT_NE(a->Effect(), b->Effect());
    EXPECT_NE(a->Effect()->object, b->Effect()->object);
    vst2::AEffect ea = *a->Effect(), eb = *b->Effect();
    ea.object = eb.object = nullptr;  // the only field that must differ
    EXPECT_EQ(std::memcmp(&ea, &eb, sizeof ea), 0);
}

// Answers are 1 for supported, -1 for an explicit refusal of event input, and 0 for an unsupported
// layout or an unknown string.
TEST(BrenvaleRecord, CanDoAnswers) {
    auto host = Open();
    struct { const char* what; intptr_t answer; } cases[] = {
        {"plugAsChannelInsert", 1}, {"plugAsSend", 1}, {"1in1out", 1}, {"2in2out", 1},
        {"1in2out", 0}, {"receiveVstEvents", -1}, {"receiveVstMidiEvent", -1}, {"nonsense", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(host->Dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(c.what)), c.answer) << c.what;
}

TEST(BrenvaleRecord, ProgramNamesInOrder) {
    const char* const* const names = kFactoryPresetNames;
    auto host = Open();
    // Indexed names follow the factory table in order for all 25 programs; index 25, one past the
    // end, answers 0.
    for (int i = 0; i < 25; ++i) {
        std::string name = host->Text(vst2::effGetProgramNameIndexed, i);
        EXPECT_EQ(name, names[i]);
    }
    EXPECT_EQ(host->Dispatch(vst2::effGetProgramNameIndexed, 25), 0);
    // A fresh instance starts on program 0.
    EXPECT_EQ(host->Dispatch(vst2::effGetProgram), 0);
    host->Dispatch(vst2::effSetProgram, 0, 7);
    EXPECT_EQ(host->Dispatch(vst2::effGetProgram), 7);
    EXPECT_EQ(host->Text(vst2::effGetProgramName), names[7]);
    host->Dispatch(vst2::effSetProgram, 0, 25);  // out of range: ignored
    EXPECT_EQ(host->Dispatch(vst2::effGetProgram), 7);
    char renamed[] = "My room";
    // Renaming applies to the current program, 7, which the indexed query then shows.
    host->Dispatch(vst2::effSetProgramName, 0, 0, renamed);
    EXPECT_EQ(host->Text(vst2::effGetProgramNameIndexed, 7), "My room");
}

// One parameter value to set, with the name, display text and unit label expected back.
struct DisplayCase {
    int index;
    float normalized;
    const char* name;
    const char* display;
    const char* label;
};

// Cases for the same index run in order, so each reads back the value it just set; displays are
// rounded, so 0.9041096 shows as 90.
TEST(BrenvaleRecord, ParameterNamesLabelsAndDisplayTexts) {
    const DisplayCase cases[] = {
        {0, 1.f, "Bypass", "on", ""},
        {0, 0.f, "Bypass", "off", ""},
        {1, 0.5f, "Oversampling", "4X", ""},  // 1.5 rounds away from zero
        {1, 1.f, "Oversampling", "Auto", ""},
        {2, 0.5f, "Dry / Wet", "50", "%"},
        {3, 0.5f, "Reverb Length", "5250", "ms"},
        {4, 0.9041096f, "Density", "90", "%"},
        {5, 0.5f, "Fbk. High Pass", "89", "Hz"},   // 20 * sqrt(20)
        {6, 0.5f, "Fbk. Low Pass", "4472", "Hz"},  // 1000 * sqrt(20)
        {7, 0.f, "Pre delay", "1", "ms"},
        {8, 0.75f, "Bit depth", "16", ""},
        {9, 0.5f, "Sample Rate", "11025", ""},
        {9, 1.f, "Sample Rate", "4000", ""},
        {10, 1.f, "Quality", "100", "%"},
        {11, 0.f, "In High Pass", "20", "Hz"},
        {12, 0.f, "In Low Pass", "1000", "Hz"},
    };
    auto host = Open();
    for (const auto& c : cases) {
        vst2test::Set(*host, c.index, c.normalized);
        EXPECT_EQ(host->Text(vst2::effGetParamName, c.index), c.name);
        EXPECT_EQ(host->Text(vst2::effGetParamDisplay, c.index), c.display) << c.name;
        EXPECT_EQ(host->Text(vst2::effGetParamLabel, c.index), c.label) << c.name;
        // Every parameter in the table reports as automatable.
        EXPECT_EQ(host->Dispatch(vst2::effCanBeAutomated, c.index), 1);
    }
    // Index 13, one past the last of the 13 parameters, is not automatable and reads back as 0.
    EXPECT_EQ(host->Dispatch(vst2::effCanBeAutomated, 13), 0);
    EXPECT_EQ(vst2test::Get(*host, 13), 0.f);
    vst2test::Set(*host, -1, 0.5f);  // ignored, must not crash
}

// Text sets a parameter when it parses: accepted text answers 1 and reads back as the same
// display, while "loud" answers 0 and leaves 2500 in place.
TEST(BrenvaleRecord, TextToParameter) {
    auto host = Open();
    // Writable arrays, because the dispatcher takes a non-const pointer.
    char rate[] = "8000", length[] = "2500", junk[] = "loud";
    EXPECT_EQ(host->Dispatch(vst2::effString2Parameter, 9, 0, rate), 1);
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 9), "8000");
    EXPECT_EQ(host->Dispatch(vst2::effString2Parameter, 3, 0, length), 1);
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 3), "2500");
    EXPECT_EQ(host->Dispatch(vst2::effString2Parameter, 3, 0, junk), 0);
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 3), "2500");
}

}  // namespace
