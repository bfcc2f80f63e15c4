/*
 * Records everything a plug-in's description pass hands in, keeping order and duplicates, and
 * links the pieces by pointer identity. The collection hands out effect descriptors, each effect
 * hands out component descriptors, and each component hands out property maps; each Add or
 * AddComponent call accepts only an object that the same parent made. Owners hold what they made
 * in unique_ptr vectors, so every pointer given to the binary stays valid as long as its owner.
 * GetProperty, Proc and Variant answer by scanning these records. The collection's giveDescriptor
 * and nameResult fields let a test make it refuse.
 */
#include "aaxhost/RecordingCollection.h"

#include <algorithm>

namespace aaxhost {

AAX_Result RecordingPropertyMap::AddProperty(AAX_EProperty property, AAX_CPropertyValue value) {
    properties.emplace_back(property, value);
    return AAX_SUCCESS;
}

bool RecordingPropertyMap::GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const {
    // The search runs from newest to oldest, so a property added twice answers with its last
    // value: stem A then stem B gives B. A null value still reports presence.
    for (auto it = properties.rbegin(); it != properties.rend(); ++it)
        if (it->first == property) {
            if (value) *value = it->second;
            return true;
        }
    return false;
}

AAX_Result RecordingComponent::Add(ContextField field) {
    // Negative and duplicate indices are refused, so ContextSlots sizes a vector in which each
    // field has its own slot.
    if (field.index < 0) return AAX_ERROR_INVALID_ARGUMENT;
    for (const ContextField& f : fields)
        if (f.index == field.index) return AAX_ERROR_INVALID_ARGUMENT;  // one field per slot
    fields.push_back(std::move(field));
    return AAX_SUCCESS;
}

AAX_Result RecordingComponent::AddAudioIn(AAX_CFieldIndex field) { return Add({ContextField::kAudioIn, field}); }
AAX_Result RecordingComponent::AddAudioOut(AAX_CFieldIndex field) { return Add({ContextField::kAudioOut, field}); }
AAX_Result RecordingComponent::AddAudioBufferLength(AAX_CFieldIndex field) {
    return Add({ContextField::kBufferLength, field});
}
AAX_Result RecordingComponent::AddPrivateData(AAX_CFieldIndex field, int32_t size) {
    // The size must be positive because EffectInstance allocates and resets that many bytes per
    // instance.
    if (size <= 0) return AAX_ERROR_INVALID_ARGUMENT;
    return Add({ContextField::kPrivateData, field, size});
}
AAX_Result RecordingComponent::AddTransportNode(AAX_CFieldIndex field, const char* name) {
    return Add({ContextField::kTransport, field, 0, name ? name : ""});
}
AAX_Result RecordingComponent::AddMIDINode(AAX_CFieldIndex field, const char* name, uint32_t) {
    // The mask is accepted and not kept.
    return Add({ContextField::kMIDI, field, 0, name ? name : ""});
}

AAX_IPropertyMap* RecordingComponent::NewPropertyMap() {
    // Each map is held through a unique_ptr, so its address stays fixed as the vector grows.
    mMaps.push_back(std::make_unique<RecordingPropertyMap>());
    return mMaps.back().get();
}

AAX_Result RecordingComponent::AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties) {
    if (!proc) return AAX_ERROR_NULL_OBJECT;
    processProc = proc;
    // A second call replaces both the procedure and the map. A map this component did not make
    // leaves processProperties null and answers invalid argument, yet the procedure is still kept.
    // A null map succeeds, but Property then answers false for everything.
    processProperties = nullptr;
    for (const auto& map : mMaps)
        if (map.get() == properties) processProperties = map.get();
    return processProperties || !properties ? AAX_SUCCESS : AAX_ERROR_INVALID_ARGUMENT;
}

bool RecordingComponent::Property(AAX_EProperty property, AAX_CPropertyValue* value) const {
    // The answer is false when no map was accepted with the procedure.
    return processProperties && processProperties->GetProperty(property, value);
}

int RecordingComponent::ContextSlots() const {
    int slots = 0;
    // For indices 0, 2 and 5 this gives 6; with no fields it gives 0.
    for (const ContextField& f : fields) slots = std::max(slots, int(f.index) + 1);
    return slots;
}

AAX_IComponentDescriptor* RecordingEffect::NewComponentDescriptor() {
    mMade.push_back(std::make_unique<RecordingComponent>());
    return mMade.back().get();
}

AAX_Result RecordingEffect::AddComponent(AAX_IComponentDescriptor* component) {
    // Only components this effect made are accepted; adding the same one twice lists it twice.
    for (const auto& made : mMade)
        if (made.get() == component) {
            components.push_back(made.get());
            return AAX_SUCCESS;
        }
    return AAX_ERROR_INVALID_ARGUMENT;  // not one of ours
}

AAX_Result RecordingEffect::AddName(const char* name) {
    // The configured result is checked before the null check, so a refusing descriptor answers
    // with it for every name, null included.
    if (mNameResult != AAX_SUCCESS) return mNameResult;
    if (!name) return AAX_ERROR_NULL_OBJECT;
    names.emplace_back(name);
    return AAX_SUCCESS;
}

AAX_Result RecordingEffect::AddCategory(uint32_t category) {
    categories.push_back(category);
    return AAX_SUCCESS;
}

AAX_Result RecordingEffect::AddProcPtr(AAX_CCreateProc proc, AAX_EProcPtrID id) {
    if (!proc) return AAX_ERROR_NULL_OBJECT;
    // Duplicates are kept in order; Proc returns the first one registered under an id.
    procs.emplace_back(id, proc);
    return AAX_SUCCESS;
}

AAX_CCreateProc RecordingEffect::Proc(AAX_EProcPtrID id) const {
    for (const auto& p : procs)
        if (p.first == id) return p.second;
    return nullptr;
}

const RecordingComponent* RecordingEffect::Variant(int inputs, int outputs) const {
    // The first component in added order whose channel counts match both wins; one that lacks
    // either stem property is skipped.
    for (const RecordingComponent* c : components) {
        AAX_CPropertyValue in = 0, out = 0;
        if (c->Property(AAX_eProperty_InputStemFormat, &in) &&
            c->Property(AAX_eProperty_OutputStemFormat, &out) &&
            AAX_StemChannelCount(uint32_t(in)) == inputs && AAX_StemChannelCount(uint32_t(out)) == outputs)
            return c;
    }
    return nullptr;
}

AAX_IEffectDescriptor* RecordingCollection::NewDescriptor() {
    // With giveDescriptor false, the binary receives null and must cope with having no descriptor.
    if (!giveDescriptor) return nullptr;
    descriptors.push_back(std::make_unique<RecordingEffect>(nameResult));
    return descriptors.back().get();
}

AAX_Result RecordingCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* effect) {
    if (!effectID || !effect) return AAX_ERROR_NULL_OBJECT;
    // Only descriptors this collection handed out are accepted; the effect ID is copied into a
    // string.
    for (const auto& d : descriptors)
        if (d.get() == effect) {
            effects.emplace_back(effectID, d.get());
            return AAX_SUCCESS;
        }
    return AAX_ERROR_INVALID_ARGUMENT;
}

AAX_Result RecordingCollection::SetManufacturerName(const char* name) {
    manufacturerNames.emplace_back(name ? name : "");
    return AAX_SUCCESS;
}

AAX_Result RecordingCollection::AddPackageName(const char* name) {
    packageNames.emplace_back(name ? name : "");
    return AAX_SUCCESS;
}

AAX_Result RecordingCollection::SetPackageVersion(uint32_t version) {
    packageVersions.push_back(version);
    return AAX_SUCCESS;
}

// File and line are not kept; a null condition is stored as an empty string.
AAX_Result RecordingHostServices::HandleAssertFailure(const char*, int32_t, const char* condition) {
    conditions.emplace_back(condition ? condition : "");
    return AAX_SUCCESS;
}

}  // namespace aaxhost
