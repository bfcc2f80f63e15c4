/*
 * Describes the plug-in to the AAX host as one effect descriptor. It carries a name per line of
 * the name text, the reverb category, and one setup per channel configuration with its own plug-in
 * and AudioSuite identifiers. It also registers the two factories the host calls to create the
 * parameter object and the editor. The describing calls' results are ORed into one error, so any
 * failure shows in the returned value.
 */
#include "EffectDescription.h"

#include <cstring>
#include <iterator>
#include <string>

#include "AAX_CEffectGUI_IPLUG.h"
#include "AAX_CIPlugParameters.h"
#include "Brenvale.h"
#include "MakePlug.h"
#include "aax/AAX_CHostServices.h"
#include "config.h"

namespace brenvale {
namespace {

// Plug-in identifiers per channel configuration, in configuration order.
constexpr AAX_CTypeID kNativeIDs[] = {FourCharCode("IEF1"), FourCharCode("IEF2")};
// Indexed in step with kNativeIDs, one entry per channel configuration.
constexpr AAX_CTypeID kAudioSuiteIDs[] = {FourCharCode("IEA1"), FourCharCode("IEA2")};

uint32_t StemFormat(int channels) {
    // Any channel count other than 1 is described as stereo.
    return channels == 1 ? AAX_eStemFormat_Mono : AAX_eStemFormat_Stereo;
}

void ReportFailure(AAX_Result err) {
    // Hands the failure to the host's assert handler. Because errors are ORed together, every
    // check after the first failure reports again.
    if (err != AAX_SUCCESS) AAX_CHostServices::HandleAssertFailure(__FILE__, __LINE__, "err == AAX_SUCCESS");
}

}  // namespace

void* CreateEffectParameters() {
    // No exception reaches the host: a failed construction returns null instead. MakePlug builds
    // the object under the module's creation lock.
    try {
        AAX_IEffectParameters* effect = iplug::MakePlug(InstanceInfo{});
        return effect;
    } catch (...) {
        return nullptr;
    }
}

void* CreateEffectGUI() {
    try {
        AAX_IEffectGUI* gui = new AAX_CEffectGUI_IPLUG;
        return gui;
    } catch (...) {
        return nullptr;
    }
}

AAX_Result DescribeEffect(AAX_ICollection* collection, const char* nameText) {
    if (!collection) return AAX_ERROR_NULL_OBJECT;
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    if (!effect) return AAX_ERROR_NULL_OBJECT;
    AAX_Result err = AAX_SUCCESS;

    // Splits the text at newlines into names, stopping at an empty line or at the end. "Brenvale"
    // therefore gives the single name Brenvale.
    for (const char* line = nameText; line && *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string name = end ? std::string(line, end) : std::string(line);
        if (name.empty()) break;
        err |= effect->AddName(name.c_str());
        collection->AddPackageName(name.c_str());
        if (!end) break;
        line = end + 1;
    }
    err |= effect->AddCategory(AAX_ePlugInCategory_Reverb);

    const Config config = MakeConfig();
    const auto ioConfigs = IPlugProcessor::ParseChannelIOStr(config.channelIOStr);
    // Each parsed configuration's first and second counts give the input and output stem formats.
    // The loop stops at the number of entries in kNativeIDs.
    for (size_t i = 0; i < ioConfigs.size() && i < std::size(kNativeIDs); ++i) {
        AAX_SIPlugSetupInfo setup;
        setup.mInputMIDINodeName = "Brenvale Midi";
        setup.mInputMIDIChannelMask = 1;
        setup.mOutputMIDINodeName = "Brenvale Midi";
        setup.mNeedsTransport = true;
        setup.mNumAuxOutputStems = 0;  // one output bus per configuration
        setup.mInputStemFormat = StemFormat(ioConfigs[i].first);
        setup.mOutputStemFormat = StemFormat(ioConfigs[i].second);
        setup.mManufacturerID = static_cast<AAX_CTypeID>(config.mfrID);
        setup.mProductID = static_cast<AAX_CTypeID>(config.uniqueID);
        setup.mPluginID = kNativeIDs[i];
        setup.mAudioSuiteID = kAudioSuiteIDs[i];
        setup.mLatency = 0;
        err |= AAX_CIPlugParameters::StaticDescribe(effect, setup);
        ReportFailure(err);
    }

    err |= effect->AddProcPtr(CreateEffectParameters, AAX_eProcPtrID_Create_EffectParameters);
    err |= effect->AddProcPtr(CreateEffectGUI, AAX_eProcPtrID_Create_EffectGUI);
    // The effect is added only when every earlier call succeeded.
    if (err == AAX_SUCCESS) err = collection->AddEffect(kAAXEffectID, effect);
    ReportFailure(err);

    // The manufacturer name and package version are set whatever the outcome.
    collection->SetManufacturerName(config.mfrName.c_str());
    collection->SetPackageVersion(static_cast<uint32_t>(config.vendorVersion));
    return err;
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection) {
    return DescribeEffect(collection, kPluginName);
}

}  // namespace brenvale
