// The component's record, its lookup table and both ways of opening an instance.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "AUTest.h"
#include "Brenvale.h"
#include "IPlugAUFactory.h"
#include "TempSettings.h"

extern "C" au::PlugInInterface* Brenvale_Factory(const au::ComponentDescription*);
extern "C" au::OSStatus Brenvale_Entry(au::ComponentParameters*, void*);

namespace {

class AUFactory : public TempSettings {};

// Each Brenvale_Factory call returns a new record, which is freed with free when no instance was
// opened.
TEST(AULookup, ReturnsAMethodForEachSupportedSelectorOnly) {
    const au::PlugInInterface* record = Brenvale_Factory(nullptr);
    ASSERT_NE(record, nullptr);
    // Supported selectors are 1 to 18 except 8, 12 and 13; 0, those gaps, larger values and
    // negatives must all give null.
    for (int16_t s : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18})
        EXPECT_NE(record->lookup(s), nullptr) << "selector " << s;
    for (int16_t s : {0, 8, 12, 13, 19, 0x0101, 0x0102, -1, -4, INT16_MIN, INT16_MAX})
        EXPECT_EQ(record->lookup(s), nullptr) << "selector " << s;
    std::free(const_cast<au::PlugInInterface*>(record));  // never opened: only the record to free
}

TEST(AULookup, MethodsAreTheWrappersOperations) {
    // Lookup returns the addresses of IPlugAU's own methods, compared as plain pointers.
    EXPECT_EQ(IPlugAUFactoryBase::Lookup(au::kSelectRender), reinterpret_cast<void*>(&IPlugAU::AUMethodRender));
    EXPECT_EQ(IPlugAUFactoryBase::Lookup(au::kSelectRemovePropertyListenerWithUserData),
              reinterpret_cast<void*>(&IPlugAU::AUMethodRemovePropertyListenerWithUserData));
}

TEST(AUFactoryRecord, HeaderIsEightWordsWhateverTheDescription) {
    // Whatever the description holds, a null description and this one must give identical first
    // kHeaderSize bytes.
    const au::ComponentDescription other{0x61756d66, 1, 2, 3, 4};
    void* a = Brenvale_Factory(nullptr);
    void* b = Brenvale_Factory(&other);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::memcmp(a, b, IPlugAUFactoryBase::kHeaderSize), 0);
    // The record is read as pointer words; words 0 to 2 are checked only by the comparison between
    // the two records.
    const auto* words = static_cast<void* const*>(a);
    EXPECT_EQ(words[3], nullptr);  // reserved
    EXPECT_NE(words[4], nullptr);  // construct
    EXPECT_NE(words[5], nullptr);  // destruct
    EXPECT_EQ(words[6], nullptr);
    EXPECT_EQ(words[7], nullptr);
    // Neither record was opened, so free alone releases them.
    std::free(a);
    std::free(b);
}

TEST_F(AUFactory, OpenBuildsTheObjectBehindTheHeaderAndCloseDestroysIt) {
    // Repeated, so that ASan sees any destructor that runs twice or not at all.
    for (int round = 0; round < 3; ++round) {
        au::ComponentInstanceRecord instance;
        au::PlugInInterface* record = Brenvale_Factory(nullptr);
        ASSERT_EQ(record->open(record, &instance), au::kNoErr);
        IPlugAU* plug = IPlugAUFactoryBase::PlugOf(record);
        // The object sits right after the eight-word header: 64 bytes in on a 64-bit build.
        EXPECT_EQ(reinterpret_cast<unsigned char*>(plug), reinterpret_cast<unsigned char*>(record) + 8 * sizeof(void*));
        // The cast to Brenvale must not move the address, so IPlugAU sits at offset zero within
        // Brenvale.
        EXPECT_EQ(static_cast<void*>(static_cast<Brenvale*>(plug)), static_cast<void*>(plug));
        EXPECT_EQ(plug->GetComponentInstance(), &instance);
        EXPECT_EQ(plug->NPresets(), 25);  // every slot registered: pruning keeps them all
        EXPECT_STREQ(plug->GetPresetName(24), "FX - Cheap and springy");
        // close destroys the object and frees the record, so nothing is freed after it.
        EXPECT_EQ(record->close(record), au::kNoErr);
    }
}

// Throws in place of building an object, so open meets a failed construction.
IPlugAU* FailingConstruct(void*, au::ComponentInstance) { throw std::runtime_error("no"); }

TEST_F(AUFactory, FailedConstructionAnswersAnErrorAndCloseOnlyFreesTheRecord) {
    au::ComponentInstanceRecord instance;
    au::PlugInInterface* record = Brenvale_Factory(nullptr);
    // The record is read as AUPlugInRecord so its construct hook can be replaced before open.
    reinterpret_cast<AUPlugInRecord*>(record)->construct = FailingConstruct;
    EXPECT_EQ(record->open(record, &instance), au::kErrFailedInitialization);
    // close must still answer kNoErr when no object was ever built.
    EXPECT_EQ(record->close(record), au::kNoErr);
}

TEST_F(AUFactory, ComponentManagerPathOpensDrivesAndClosesOneObject) {
    auhost::Unit unit(&Brenvale_Entry);
    // On this path the instance's storage holds the IPlugAU pointer, and it must match what
    // kPropPlugInObject reports.
    auto* plug = static_cast<IPlugAU*>(unit.Handle()->storage);
    ASSERT_NE(plug, nullptr);
    EXPECT_EQ(plug->GetComponentInstance(), unit.Handle());
    EXPECT_EQ(plug->NPresets(), 25);
    EXPECT_EQ(unit.Get<IPlugAU*>(au::kPropPlugInObject), plug);
    ASSERT_EQ(unit.SetParameter(2, 75.f), au::kNoErr);
    float value = 0;
    ASSERT_EQ(unit.GetParameter(2, &value), au::kNoErr);
    EXPECT_EQ(value, 75.f);
    EXPECT_EQ(unit.FactoryPresets().size(), 25u);
}

TEST(AUComponentManager, AnswersVersionCanDoAndUnknownSelectors) {
    // A zeroed block of four longs is read as ComponentParameters, and params[0] carries the
    // selector being asked about.
    long block[4] = {};
    auto* params = reinterpret_cast<au::ComponentParameters*>(block);
    params->what = au::kComponentVersion;
    EXPECT_EQ(Brenvale_Entry(params, nullptr), 0x00010000);
    params->what = au::kComponentCanDo;
    params->paramSize = sizeof(long);
    struct Case {
        long selector;
        au::OSStatus answer;
    };
    // CanDo answers 1 for Render, Open and Version, and 0 for selector 8, the MIDI event selector
    // and -7.
    for (const Case& c : {Case{au::kSelectRender, 1}, Case{au::kComponentOpen, 1}, Case{au::kComponentVersion, 1},
                          Case{8, 0}, Case{au::kSelectMIDIEvent, 0}, Case{-7, 0}}) {
        params->params[0] = c.selector;
        EXPECT_EQ(Brenvale_Entry(params, nullptr), c.answer) << "selector " << c.selector;
    }
    params->what = 8;
    params->paramSize = 0;
    int dummy = 0;
    // An unknown selector answers kBadComponentSelector even with an instance pointer given.
    EXPECT_EQ(Brenvale_Entry(params, &dummy), au::kBadComponentSelector);
    params->what = au::kSelectInitialize;
    // Initialize with a null instance answers kParamErr rather than crashing.
    EXPECT_EQ(Brenvale_Entry(params, nullptr), au::kParamErr);  // no instance opened
}

}  // namespace
