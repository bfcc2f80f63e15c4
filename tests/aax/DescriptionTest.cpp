// The effect description as a host's collection records it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Config.h"
#include "EffectDescription.h"
#include "aax/AAX_CHostServices.h"
#include "aaxhost/RecordingCollection.h"

namespace {

using aaxhost::ContextField;
using aaxhost::RecordingCollection;
using aaxhost::RecordingComponent;
using aaxhost::RecordingHostServices;
using Properties = std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>>;

// Packs a four-character literal into the property value, using the same FourCharCode as the code
// under test.
constexpr AAX_CPropertyValue Id(const char (&s)[5]) { return FourCharCode(s); }

// The ten properties, in the order each variant is expected to set them. The two variants differ
// only in stem format and in their two plug-in identifiers.
Properties VariantProperties(AAX_CPropertyValue stem, const char (&native)[5], const char (&suite)[5]) {
    return {{AAX_eProperty_LatencyContribution, 0},   {AAX_eProperty_InputStemFormat, stem},
            {AAX_eProperty_OutputStemFormat, stem},   {AAX_eProperty_CanBypass, 1},
            {AAX_eProperty_VariantMarker, 1},         {AAX_eProperty_UsesTransport, 1},
            {AAX_eProperty_ManufacturerID, Id("Tlmr")}, {AAX_eProperty_ProductID, Id("ZIva")},
            {AAX_eProperty_PlugInID_Native, Id(native)}, {AAX_eProperty_PlugInID_AudioSuite, Id(suite)}};
}

TEST(AAXDescription, OneEffectWithItsNamesVariantsProceduresMakerAndVersion) {
    RecordingCollection collection;
    RecordingHostServices services;
    // Goes through the framework's registration entry, which wraps GetEffectDescriptions, so the
    // services and the collection are set up as a host would set them up.
    ASSERT_EQ(AAX_RegisterPlugin(&services, &collection, brenvale::GetEffectDescriptions), AAX_SUCCESS);

    ASSERT_EQ(collection.effects.size(), 1u);
    EXPECT_EQ(collection.effects[0].first, "com.tallmor.aax.Brenvale");
    const aaxhost::RecordingEffect& effect = *collection.effects[0].second;
    EXPECT_EQ(collection.descriptors.size(), 1u);
    EXPECT_EQ(effect.names, std::vector<std::string>{"Brenvale"});
    EXPECT_EQ(collection.packageNames, std::vector<std::string>{"Brenvale"});
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{8});

    ASSERT_EQ(effect.components.size(), 2u);
    // Component 0 carries the 0x00000001 stem and component 1 the 0x00010002 stem, so the order in
    // which the variants are added is fixed.
    EXPECT_EQ(effect.components[0]->processProperties->properties,
              VariantProperties(0x00000001, "IEF1", "IEA1"));
    EXPECT_EQ(effect.components[1]->processProperties->properties,
              VariantProperties(0x00010002, "IEF2", "IEA2"));
    for (const RecordingComponent* variant : effect.components) {
        EXPECT_NE(variant->processProc, nullptr);
        std::vector<ContextField::Kind> kinds;
        for (const ContextField& f : variant->fields) kinds.push_back(f.kind);
        // Every variant declares the same context fields, in this order, and the transport field
        // comes last.
        EXPECT_EQ(kinds, (std::vector<ContextField::Kind>{ContextField::kAudioIn, ContextField::kAudioOut,
                                                          ContextField::kBufferLength, ContextField::kPrivateData,
                                                          ContextField::kTransport}));
        EXPECT_EQ(variant->fields.back().name, "Transport");
    }

    ASSERT_EQ(effect.procs.size(), 2u);
    EXPECT_EQ(effect.procs[0].first, AAX_eProcPtrID_Create_EffectParameters);
    EXPECT_EQ(effect.procs[1].first, AAX_eProcPtrID_Create_EffectGUI);
    EXPECT_EQ(collection.manufacturerNames, std::vector<std::string>{"Tallmor"});
    EXPECT_EQ(collection.packageVersions, std::vector<uint32_t>{0x00010000});
    // No failed check was reported to the host services during a successful registration.
    EXPECT_TRUE(services.conditions.empty());
}

TEST(AAXDescription, EveryLineOfTheNameTextUpToTheFirstEmptyOneIsANameAndAPackageName) {
    // Each line up to the first empty one becomes both an effect name and a package name. A
    // trailing newline adds nothing, and a leading empty line gives no names at all.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Brenvale\nBrenv\nBv", {"Brenvale", "Brenv", "Bv"}},
        {"Brenvale\n\nBv", {"Brenvale"}},
        {"Brenvale\n", {"Brenvale"}},
        {"\nBrenvale", {}},
    };
    for (const auto& [text, names] : cases) {
        RecordingCollection collection;
        EXPECT_EQ(brenvale::DescribeEffect(&collection, text), AAX_SUCCESS) << text;
        // One descriptor is created even when no names are given.
        ASSERT_EQ(collection.descriptors.size(), 1u);
        EXPECT_EQ(collection.descriptors[0]->names, names) << text;
        EXPECT_EQ(collection.packageNames, names) << text;
    }
}

TEST(AAXDescription, RejectedNameKeepsTheEffectOutButSetsMakerAndVersionAndReports) {
    for (const bool withServices : {true, false}) {
        RecordingCollection collection;
        // Makes the collection refuse names. The effect is then not added, but the descriptor is
        // still built in full.
        collection.nameResult = AAX_ERROR_INVALID_ARGUMENT;
        RecordingHostServices services;
        const AAX_Result result = AAX_RegisterPlugin(withServices ? &services : nullptr, &collection,
                                                     brenvale::GetEffectDescriptions);
        EXPECT_NE(result, AAX_SUCCESS);
        EXPECT_TRUE(collection.effects.empty());
        ASSERT_EQ(collection.descriptors.size(), 1u);
        EXPECT_EQ(collection.descriptors[0]->components.size(), 2u);
        EXPECT_EQ(collection.descriptors[0]->procs.size(), 2u);
        EXPECT_EQ(collection.packageNames, std::vector<std::string>{"Brenvale"});
        EXPECT_EQ(collection.manufacturerNames, std::vector<std::string>{"Tallmor"});
        EXPECT_EQ(collection.packageVersions, std::vector<uint32_t>{0x00010000});
        // After each variant and at the end.
        const std::vector<std::string> reports(withServices ? 3 : 0, "err == AAX_SUCCESS");
        EXPECT_EQ(services.conditions, reports);
    }
    // Once AAX_RegisterPlugin returns, the global services pointer is cleared again, including
    // after the run that passed real services.
    EXPECT_EQ(AAX_CHostServices::Get(), nullptr);  // the services are not kept beyond the call
}

TEST(AAXDescription, NoDescriptorRegistersNothing) {
    RecordingCollection collection;
    // Makes NewDescriptor give nothing. Description then stops with AAX_ERROR_NULL_OBJECT before
    // setting any package data.
    collection.giveDescriptor = false;
    EXPECT_EQ(brenvale::GetEffectDescriptions(&collection), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(collection.effects.empty());
    EXPECT_TRUE(collection.packageNames.empty());
    EXPECT_TRUE(collection.manufacturerNames.empty());
    EXPECT_TRUE(collection.packageVersions.empty());
}

// A host that has no component to give: the framework's describe raises, and the registration
// turns that into the failing call's result without letting anything out.
class NoComponents : public RecordingCollection {
    // An effect descriptor whose every component request returns nullptr. This is what makes the
    // framework's variant description fail.
    struct Effect : aaxhost::RecordingEffect {
        Effect() : RecordingEffect(AAX_SUCCESS) {}
        AAX_IComponentDescriptor* NewComponentDescriptor() override { return nullptr; }
    };

public:
    // Keeps ownership in `descriptors`, as the base collection does, and hands the host a raw
    // pointer to it.
    AAX_IEffectDescriptor* NewDescriptor() override {
        descriptors.push_back(std::make_unique<Effect>());
        return descriptors.back().get();
    }
};

TEST(AAXDescription, FailingHostCallInsideTheVariantDescriptionEndsTheRegistrationWithItsResult) {
    NoComponents collection;
    // The failure inside the variant description becomes the registration's own result, and no
    // effect or maker is recorded.
    EXPECT_EQ(AAX_RegisterPlugin(nullptr, &collection, brenvale::GetEffectDescriptions), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(collection.effects.empty());
    EXPECT_TRUE(collection.manufacturerNames.empty());
    // With no collection at all, registration returns the same null-object result.
    EXPECT_EQ(AAX_RegisterPlugin(nullptr, nullptr, brenvale::GetEffectDescriptions), AAX_ERROR_NULL_OBJECT);
}

}  // namespace
