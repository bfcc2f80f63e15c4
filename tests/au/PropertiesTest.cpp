// The wrapper's properties, state and rendering, through the selectors as a host calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "AUTest.h"
#include "IPlugAU.h"
#include "TempSettings.h"

extern "C" au::PlugInInterface* Brenvale_Factory(const au::ComponentDescription*);

namespace {

using Dict = std::unique_ptr<au::Dictionary, auhost::Unit::ReleaseObject>;

// Each test gets a unit opened through Brenvale_Factory inside TempSettings, and that unit is
// destroyed before TempSettings tears down.
class AUProperties : public TempSettings {
protected:
    // Reads all 13 parameters in id order, and any read that errs fails the test.
    std::vector<float> Values() {
        std::vector<float> v(13);
        for (au::ParameterID i = 0; i < 13; ++i) EXPECT_EQ(unit->GetParameter(i, &v[i]), au::kNoErr);
        return v;
    }
    void SetUp() override {
        TempSettings::SetUp();
        unit = std::make_unique<auhost::Unit>(&Brenvale_Factory);
    }
    void TearDown() override {
        unit.reset();
        TempSettings::TearDown();
    }
    std::unique_ptr<auhost::Unit> unit;
};

TEST_F(AUProperties, ClassInfoCarriesIdentityPresetNameAndState) {
    ASSERT_EQ(unit->SetParameter(3, 2500.f), au::kNoErr);
    const Dict info = unit->ClassInfo();
    EXPECT_EQ(info->FindNumber("version")->Value(), 0x00010000);
    EXPECT_EQ(info->FindNumber("type")->Value(), 0x61756678);          // 'aufx'
    EXPECT_EQ(info->FindNumber("subtype")->Value(), 0x5A497661);       // 'ZIva'
    EXPECT_EQ(info->FindNumber("manufacturer")->Value(), 0x546C6D72);  // 'Tlmr'
    // The name is Empty even after a parameter change, since no preset was recalled.
    EXPECT_EQ(info->FindString("name")->Text(), "Empty");
    const auto& data = info->FindData("data")->Bytes();
    // The first 4 bytes of data are skipped; the rest holds each parameter's name and value, so
    // 2500 appears as 2500.0.
    const std::string text(data.begin() + 4, data.end());
    EXPECT_NE(text.find("{\"name\":\"Reverb Length\",\"value\":2500.0}"), std::string::npos);

    auhost::Unit other(&Brenvale_Factory);
    // A fresh unit given the dictionary must read 2500 back for parameter 3.
    ASSERT_EQ(other.SetClassInfo(info.get()), au::kNoErr);
    float value = 0;
    other.GetParameter(3, &value);
    EXPECT_EQ(value, 2500.f);
}

TEST_F(AUProperties, ClassInfoRecallsTheNamedPresetThenReadsTheData) {
    ASSERT_EQ(unit->SetParameter(4, 10.f), au::kNoErr);
    Dict info = unit->ClassInfo();
    // Only the name changes, to a factory preset, while data still holds Density at 10.
    info->Set("name", new au::String("Hall - Dark hall"));
    auhost::Unit other(&Brenvale_Factory);
    ASSERT_EQ(other.SetClassInfo(info.get()), au::kNoErr);
    const auto preset = other.Get<au::Preset>(au::kPropPresentPreset);
    // The named preset becomes current as number 17; its name string is the test's to release.
    EXPECT_EQ(preset.presetNumber, 17);
    EXPECT_EQ(preset.presetName->Text(), "Hall - Dark hall");
    au::Release(preset.presetName);
    float density = 0;
    other.GetParameter(4, &density);
    EXPECT_EQ(density, 10.f);  // the data wins over the preset's values
}

// Each case names itself and breaks a valid ClassInfo dictionary in one way; PrintTo shows that
// name in failure output.
struct BadInfo {
    const char* name;
    std::function<void(au::Dictionary&)> spoil;
};
void PrintTo(const BadInfo& c, std::ostream* os) { *os << c.name; }

class AUBadClassInfo : public AUProperties, public testing::WithParamInterface<BadInfo> {};

TEST_P(AUBadClassInfo, IsRefusedAndChangesNothing) {
    auhost::Unit source(&Brenvale_Factory);
    // 7000 makes the source differ from the target, so a partly applied restore would show in
    // Values.
    source.SetParameter(3, 7000.f);
    Dict info = source.ClassInfo();
    GetParam().spoil(*info);
    // Preset 5 is recalled first, so the check below also covers the current preset surviving the
    // refusal.
    unit->Set(au::kPropPresentPreset, au::Preset{5, nullptr});
    const auto before = Values();
    EXPECT_EQ(unit->SetClassInfo(info.get()), au::kErrInvalidPropertyValue);
    EXPECT_EQ(Values(), before);
    const auto preset = unit->Get<au::Preset>(au::kPropPresentPreset);
    EXPECT_EQ(preset.presetNumber, 5);
    // Reading the current preset hands back a name that must be released.
    au::Release(preset.presetName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AUBadClassInfo,
    testing::Values(BadInfo{"noVersion", [](au::Dictionary& d) { d.Remove("version"); }},
                    BadInfo{"noType", [](au::Dictionary& d) { d.Remove("type"); }},
                    BadInfo{"noSubtype", [](au::Dictionary& d) { d.Remove("subtype"); }},
                    BadInfo{"noManufacturer", [](au::Dictionary& d) { d.Remove("manufacturer"); }},
                    BadInfo{"noName", [](au::Dictionary& d) { d.Remove("name"); }},
                    BadInfo{"noData", [](au::Dictionary& d) { d.Remove("data"); }},
                    BadInfo{"otherType", [](au::Dictionary& d) { d.Set("type", new au::Number(0x61756d66)); }},
                    BadInfo{"otherSubtype", [](au::Dictionary& d) { d.Set("subtype", new au::Number(1)); }},
                    BadInfo{"otherManufacturer", [](au::Dictionary& d) { d.Set("manufacturer", new au::Number(1)); }},
                    BadInfo{"nameNotText", [](au::Dictionary& d) { d.Set("name", new au::Number(1)); }},
                    BadInfo{"dataNotBytes", [](au::Dictionary& d) { d.Set("data", new au::String("x")); }},
                    // A state that does not read (too short for a state or the raw values): the
                    // named preset recalled on the way is undone too.
                    BadInfo{"dataEmpty", [](au::Dictionary& d) {
                                d.Set("name", new au::String("Hall - Dark hall"));
                                d.Set("data", new au::Data("", 0));
                            }},
                    BadInfo{"dataShort", [](au::Dictionary& d) { d.Set("data", new au::Data("abc", 3)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AUProperties, ClassInfoOfAnotherVersionIsAccepted) {
    auhost::Unit source(&Brenvale_Factory);
    ASSERT_EQ(source.SetParameter(3, 7000.f), au::kNoErr);
    Dict info = source.ClassInfo();
    // Only the version differs, and the changed version is accepted, unlike a changed type,
    // subtype or manufacturer.
    info->Set("version", new au::Number(0x00020000));
    EXPECT_EQ(unit->SetClassInfo(info.get()), au::kNoErr);
    float length = 0;
    EXPECT_EQ(unit->GetParameter(3, &length), au::kNoErr);
    EXPECT_EQ(length, 7000.f);  // restored, not merely answered
}

TEST_F(AUProperties, LatencyAndTailTimeAreInSeconds) {
    autest::Slices slices(2, 256);
    slices.Prepare(*unit, 48000);
    ASSERT_EQ(unit->SetParameter(1, 1.f), au::kNoErr);  // Oversampling "2X"
    int latencyCalls = 0;
    // A captureless lambda converts to the listener function type; it counts latency notices in
    // the int passed as user data.
    const au::PropertyListenerProc listener = [](void* calls, au::ComponentInstance, au::PropertyID id, au::Scope,
                                                 au::Element) {
        if (id == au::kPropLatency) ++*static_cast<int*>(calls);
    };
    ASSERT_EQ(unit->AddPropertyListener(au::kPropLatency, listener, &latencyCalls), au::kNoErr);
    ASSERT_EQ(unit->Initialize(), au::kNoErr);
    ASSERT_EQ(slices.Render(*unit, 256), au::kNoErr);
    // 5 samples at 48000 Hz is about 0.000104 s.
    EXPECT_DOUBLE_EQ(unit->Get<double>(au::kPropLatency), 5.0 / 48000.0);
    // Exactly one latency notice arrives between adding the listener and the first render with 2X
    // set.
    EXPECT_EQ(latencyCalls, 1);
    // Without a host identifier the tail time is zero.
    EXPECT_EQ(unit->Get<double>(au::kPropTailTime), 0.0);
    // Removed so that the later rate change does not count into latencyCalls.
    unit->RemovePropertyListener(au::kPropLatency, listener, &latencyCalls);
    unit->Uninitialize();

    // Logic gets the long tail once the next reset acts (a new sample rate here).
    auto* host = new au::String("Logic Pro");  // the caller's: the unit reads it during the call
    unit->Set(au::kPropHostIdentifier, au::HostIdentifier{host, 0});
    host->Release();
    // Setting the output rate is the reset that puts the host identifier into effect; the tail
    // becomes 16777215 samples over 44100.
    unit->Set(au::kPropSampleRate, 44100.0, au::kScopeOutput);
    EXPECT_DOUBLE_EQ(unit->Get<double>(au::kPropTailTime), 16777215.0 / 44100.0);
}

TEST_F(AUProperties, UnitBypassPassesTheInputWithoutThePlugIn) {
    autest::Slices slices(2, 64);
    slices.Prepare(*unit, 44100);
    // A ramp from -0.5 in steps of 1/64 (i = 32 gives 0.0), so a bypassed output must equal in
    // exactly on each channel.
    for (size_t i = 0; i < slices.in.size(); ++i) slices.in[i] = float(i) / 64.f - 0.5f;
    // This is the unit's bypass property, not parameter 0.
    unit->Set(au::kPropBypassEffect, uint32_t(1));
    EXPECT_EQ(unit->Get<uint32_t>(au::kPropBypassEffect), 1u);
    ASSERT_EQ(unit->Initialize(), au::kNoErr);
    ASSERT_EQ(slices.Render(*unit, 64), au::kNoErr);
    EXPECT_EQ(slices.out[0], slices.in);
    EXPECT_EQ(slices.out[1], slices.in);
}

TEST_F(AUProperties, RenderRefusesWhatItCannotDo) {
    autest::Slices slices(2, 128);
    slices.Prepare(*unit, 44100);
    // Render before Initialize answers kErrUninitialized.
    EXPECT_EQ(slices.Render(*unit, 64), au::kErrUninitialized);
    ASSERT_EQ(unit->Initialize(), au::kNoErr);
    // 129 is one more than the 128 that Prepare set as the slice limit.
    EXPECT_EQ(slices.Render(*unit, 129), au::kErrTooManyFramesToProcess);
    // A null value is refused as invalid even while initialized, so the value is checked before
    // the initialized state.
    EXPECT_EQ(unit->SetProperty(au::kPropMaximumFramesPerSlice, au::kScopeGlobal, 0, nullptr, 0),
              au::kErrInvalidPropertyValue);
    const uint32_t frames = 1024;
    // A valid size is then refused only because the unit is initialized.
    EXPECT_EQ(unit->SetProperty(au::kPropMaximumFramesPerSlice, au::kScopeGlobal, 0, &frames, sizeof frames),
              au::kErrInitialized);
    unit->Set(au::kPropSetRenderCallback, au::RenderCallbackStruct{nullptr, nullptr}, au::kScopeInput);
    // With the callback cleared the unit has no input, and render answers kErrNoConnection.
    EXPECT_EQ(slices.Render(*unit, 64), au::kErrNoConnection);
}

TEST_F(AUProperties, UnsupportedChannelsAndPropertiesAreRefused) {
    // A null format is refused as an invalid value before any channel count is looked at.
    EXPECT_EQ(unit->SetProperty(au::kPropStreamFormat, au::kScopeInput, 0, nullptr, 0), au::kErrInvalidPropertyValue);
    const auto three = autest::FloatFormat(44100, 3);
    EXPECT_EQ(unit->SetProperty(au::kPropStreamFormat, au::kScopeInput, 0, &three, sizeof three),
              au::kErrFormatNotSupported);
    const auto mono = autest::FloatFormat(44100, 1);
    ASSERT_EQ(unit->SetProperty(au::kPropStreamFormat, au::kScopeInput, 0, &mono, sizeof mono), au::kNoErr);
    // The mono input alone is accepted; only Initialize finds that it pairs with a stereo output.
    EXPECT_EQ(unit->Initialize(), au::kErrFormatNotSupported);  // 1 in, 2 out is no configuration
    uint32_t size = 0;
    // 9999 is an id the unit does not know.
    EXPECT_EQ(unit->GetPropertyInfo(9999, au::kScopeGlobal, 0, &size, nullptr), au::kErrInvalidProperty);
    double latency = 0;
    EXPECT_EQ(unit->SetProperty(au::kPropLatency, au::kScopeGlobal, 0, &latency, sizeof latency),
              au::kErrPropertyNotWritable);
    float v = 0;
    // Ids run from 0 to 12, so 13 is the first invalid one.
    EXPECT_EQ(unit->GetParameter(13, &v), au::kErrInvalidParameter);
}

TEST_F(AUProperties, PlugInObjectPropertyIsOneReadOnlyPointer) {
    uint32_t size = 0;
    bool writable = true;
    ASSERT_EQ(unit->GetPropertyInfo(au::kPropPlugInObject, au::kScopeGlobal, 0, &size, &writable), au::kNoErr);
    // 8 bytes is one pointer on a 64-bit build, and that pointer is the object right after the
    // eight-word record header.
    EXPECT_EQ(size, 8u);
    EXPECT_FALSE(writable);
    EXPECT_EQ(static_cast<void*>(unit->Get<IPlugAU*>(au::kPropPlugInObject)),
              reinterpret_cast<unsigned char*>(unit->PlugInRecord()) + 8 * sizeof(void*));
}

TEST_F(AUProperties, CocoaUINamesTheViewFactoryClass) {
    const auto info = unit->Get<au::CocoaViewInfo>(au::kPropCocoaUI);
    EXPECT_EQ(info.viewClass[0]->Text(), "Brenvale_View");
    // Both the class name and the bundle location are released after reading.
    au::Release(info.viewClass[0]);
    au::Release(info.bundleLocation);
}

TEST_F(AUProperties, ScheduledEventsAndParameterInfoUseRealUnits) {
    au::ParameterEvent events[2] = {};
    events[0].parameter = 7;  // Pre delay
    events[0].eventType = au::kParamEventImmediate;
    events[0].eventValues.immediate.value = 250.f;
    events[1].parameter = 8;  // Bit depth, stepped
    events[1].eventType = au::kParamEventRamped;
    // A ramped event on a stepped parameter whose values run from 4 to 11.6; it reads back right
    // away as 12, a whole step.
    events[1].eventValues.ramp = {0, 64, 4.f, 11.6f};
    // The method is fetched from the record by selector and called directly, with the record as
    // its first argument.
    auto schedule = reinterpret_cast<au::ScheduleParametersProc>(unit->PlugInRecord()->lookup(au::kSelectScheduleParameters));
    ASSERT_EQ(schedule(unit->PlugInRecord(), events, 2), au::kNoErr);
    const auto v = Values();
    EXPECT_EQ(v[7], 250.f);
    EXPECT_EQ(v[8], 12.f);
    const auto info = unit->Get<au::ParameterInfo>(au::kPropParameterInfo, au::kScopeGlobal, 6);
    EXPECT_STREQ(info.name, "Fbk. Low Pass");
    EXPECT_EQ(info.unit, au::kParamUnitCustomUnit);
    EXPECT_EQ(info.unitName->Text(), "Hz");
    EXPECT_EQ(info.defaultValue, 5000.f);
    // Only cfNameString is released here; unitName is not released.
    au::Release(info.cfNameString);
}

}  // namespace
