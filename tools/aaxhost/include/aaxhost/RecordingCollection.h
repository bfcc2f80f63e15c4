#pragma once
// A host-side collection that keeps everything a binary describes, in the order it was given,
// and answers as a test asks it to (a descriptor that rejects names, no descriptor at all).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aax/AAX_ICollection.h"
#include "aax/AAX_IHostServices.h"

namespace aaxhost {

class RecordingPropertyMap : public AAX_IPropertyMap {
public:
    AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override;
    bool GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const override;

    std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> properties;  // in the order added
};

struct ContextField {
    enum Kind { kAudioIn, kAudioOut, kBufferLength, kPrivateData, kTransport, kMIDI };
    ContextField(Kind k, AAX_CFieldIndex i, int32_t s = 0, std::string n = {})
        : kind(k), index(i), size(s), name(std::move(n)) {}
    Kind kind;
    AAX_CFieldIndex index;
    int32_t size;      // private data
    std::string name;  // transport and MIDI nodes
};

class RecordingComponent : public AAX_IComponentDescriptor {
public:
    AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
    AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
    AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size) override;
    AAX_Result AddTransportNode(AAX_CFieldIndex field, const char* name) override;
    AAX_Result AddMIDINode(AAX_CFieldIndex field, const char* name, uint32_t mask) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties) override;

    // A property of the render procedure's map; false when it has none.
    bool Property(AAX_EProperty property, AAX_CPropertyValue* value) const;
    int ContextSlots() const;  // one past the highest field index

    std::vector<ContextField> fields;
    AAX_CProcessProc processProc = nullptr;
    const RecordingPropertyMap* processProperties = nullptr;

private:
    AAX_Result Add(ContextField field);
    std::vector<std::unique_ptr<RecordingPropertyMap>> mMaps;
};

class RecordingEffect : public AAX_IEffectDescriptor {
public:
    explicit RecordingEffect(AAX_Result nameResult) : mNameResult(nameResult) {}

    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
    AAX_Result AddName(const char* name) override;
    AAX_Result AddCategory(uint32_t category) override;
    AAX_Result AddProcPtr(AAX_CCreateProc proc, AAX_EProcPtrID id) override;

    AAX_CCreateProc Proc(AAX_EProcPtrID id) const;  // nullptr when not registered
    // The variant whose input and output stem formats have these channel counts, or nullptr.
    const RecordingComponent* Variant(int inputs, int outputs) const;

    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<const RecordingComponent*> components;  // added, in order
    std::vector<std::pair<AAX_EProcPtrID, AAX_CCreateProc>> procs;

private:
    AAX_Result mNameResult;
    std::vector<std::unique_ptr<RecordingComponent>> mMade;
};

class RecordingCollection : public AAX_ICollection {
public:
    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effect) override;
    AAX_Result SetManufacturerName(const char* name) override;
    AAX_Result AddPackageName(const char* name) override;
    AAX_Result SetPackageVersion(uint32_t version) override;

    // How the collection answers.
    bool giveDescriptor = true;
    AAX_Result nameResult = AAX_SUCCESS;  // what its descriptors answer to AddName

    std::vector<std::unique_ptr<RecordingEffect>> descriptors;  // every one handed out
    std::vector<std::pair<std::string, const RecordingEffect*>> effects;
    std::vector<std::string> packageNames;
    std::vector<std::string> manufacturerNames;
    std::vector<uint32_t> packageVersions;
};

class RecordingHostServices : public AAX_IHostServices {
public:
    AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* condition) override;
    std::vector<std::string> conditions;
};

}  // namespace aaxhost
