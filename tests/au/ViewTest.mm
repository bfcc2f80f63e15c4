// The Cocoa view factory, against a stand-in of the system's property read.
#import <AppKit/AppKit.h>
#include <objc/runtime.h>

#include <gtest/gtest.h>

#include "IPlugAU.h"
#include "au/CocoaUIBase.h"

namespace {

// What the stand-in property read answers.
struct Answer {
    au::OSStatus status = au::kNoErr;
    void* plug = nullptr;
    int calls = 0;
} answer;

Config TestConfig(bool hasUI) {
    Config c;
    c.nParams = 1;
    c.nPresets = 1;
    c.channelIOStr = "2-2";
    c.plugHasUI = hasUI;
    c.plugWidth = 800;
    c.plugHeight = 600;
    return c;
}

class BrenvaleView : public testing::Test {
protected:
    void SetUp() override {
        pool = [[NSAutoreleasePool alloc] init];
        answer = Answer{};
        factory = [[NSClassFromString(@"Brenvale_View") alloc] init];
        ASSERT_NE(factory, nil);
    }
    void TearDown() override {
        [factory release];
        [pool release];
    }
    void* StoredPlug() {
        Ivar ivar = class_getInstanceVariable([factory class], "mPlug");
        return *reinterpret_cast<void**>(reinterpret_cast<char*>(factory) + ivar_getOffset(ivar));
    }
    NSView* Ask(double width = 800, double height = 600) {
        return [factory uiViewForAudioUnit:nullptr withSize:NSMakeSize(width, height)];
    }

    NSAutoreleasePool* pool = nil;
    NSObject<AUCocoaUIBase>* factory = nil;
};

TEST_F(BrenvaleView, DescribesItselfWhetherOrNotAViewWasMade) {
    EXPECT_TRUE([factory conformsToProtocol:@protocol(AUCocoaUIBase)]);
    EXPECT_STREQ([[factory description] UTF8String], "Brenvale View");
    EXPECT_EQ([factory interfaceVersion], 0u);
    EXPECT_EQ(StoredPlug(), nullptr);
    IPlugAU plug(InstanceInfo{}, TestConfig(true));
    answer.plug = &plug;
    EXPECT_NE(Ask(), nil);
    EXPECT_STREQ([[factory description] UTF8String], "Brenvale View");
    EXPECT_EQ([factory interfaceVersion], 0u);
}

TEST_F(BrenvaleView, ReturnsTheEditorViewThatThePlugInOpensAtEveryCall) {
    IPlugAU plug(InstanceInfo{}, TestConfig(true));
    answer.plug = &plug;
    NSView* first = Ask(800, 600);
    ASSERT_NE(first, nil);
    EXPECT_TRUE([first isKindOfClass:[NSView class]]);
    EXPECT_TRUE(plug.IsWindowOpen());
    EXPECT_EQ([first frame].size.width, 800);
    [first retain];  // as the host's window would
    NSView* second = Ask(10, 20);  // the preferred size changes nothing
    ASSERT_NE(second, nil);
    EXPECT_NE(second, first);  // opened again: the factory keeps no view
    EXPECT_EQ([second frame].size.width, 800);
    EXPECT_EQ([second frame].size.height, 600);
    EXPECT_EQ(answer.calls, 2);
    EXPECT_EQ(StoredPlug(), &plug);
    [first release];
}

TEST_F(BrenvaleView, FailuresGiveNilAndAFailedReadKeepsThePlugIn) {
    IPlugAU plug(InstanceInfo{}, TestConfig(true));
    answer.plug = &plug;
    ASSERT_NE(Ask(), nil);
    answer.status = au::kErrInvalidProperty;
    answer.plug = nullptr;
    EXPECT_EQ(Ask(), nil);
    EXPECT_EQ(StoredPlug(), &plug);

    answer.status = au::kNoErr;  // a null object
    EXPECT_EQ(Ask(), nil);
    EXPECT_EQ(StoredPlug(), nullptr);

    IPlugAU noEditor(InstanceInfo{}, TestConfig(false));
    answer.plug = &noEditor;
    EXPECT_EQ(Ask(), nil);
    EXPECT_FALSE(noEditor.IsWindowOpen());
}

}  // namespace

// The system's property read, answering the private property with the test's object.
extern "C" au::OSStatus AudioUnitGetProperty(au::ComponentInstance, au::PropertyID property, au::Scope scope,
                                             au::Element element, void* outData, uint32_t* ioDataSize) {
    ++answer.calls;
    if (property != au::kPropPlugInObject || scope != au::kScopeGlobal || element != 0 || *ioDataSize != 8)
        return au::kErrInvalidProperty;
    if (answer.status != au::kNoErr) return answer.status;
    *static_cast<void**>(outData) = answer.plug;
    return au::kNoErr;
}
