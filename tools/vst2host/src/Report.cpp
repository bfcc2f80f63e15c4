/*
 * Writes a plain-text description of a loaded plug-in to a stream, one "name value" line per item.
 * DumpRecord prints the fixed fields of the effect record, then the strings and numbers the
 * plug-in answers through dispatcher opcodes. DumpParameters and DumpPrograms loop over the
 * parameter and program counts that the same record gives. All three work through one
 * HostInstance, which main opens with effOpen before calling them.
 */
#include "vst2host/Report.h"

#include <cstdio>
#include <string>

#include "vst2/EffectOpcodes.h"

namespace vst2host {
namespace {

// The unsigned cast prints negatives as their 32-bit pattern, so -1 gives 0xFFFFFFFF. Sixteen
// bytes hold "0x", eight digits and the terminator.
std::string Hex(int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

// Reads the most significant byte first, so 0x41424344 gives "ABCD". Any byte outside printable
// ASCII 32..126 becomes '?', so the result is always four characters.
std::string FourChars(int32_t v) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

}  // namespace

void DumpRecord(HostInstance& host, std::ostream& out) {
    const vst2::AEffect* e = host.Effect();
    out << "magic " << Hex(e->magic) << " '" << FourChars(e->magic) << "'\n"
        << "numPrograms " << e->numPrograms << "\n"
        << "numParams " << e->numParams << "\n"
        << "numInputs " << e->numInputs << "\n"
        << "numOutputs " << e->numOutputs << "\n"
        << "flags " << Hex(e->flags) << "\n"
        << "initialDelay " << e->initialDelay << "\n"
        << "ioRatio " << e->ioRatio << "\n"
        << "uniqueID " << Hex(e->uniqueID) << " '" << FourChars(e->uniqueID) << "'\n"
        << "version " << e->version << "\n"
        << "effectName " << host.Text(vst2::effGetEffectName) << "\n"
        << "vendor " << host.Text(vst2::effGetVendorString) << "\n"
        << "product " << host.Text(vst2::effGetProductString) << "\n"
        << "vendorVersion " << host.Dispatch(vst2::effGetVendorVersion) << "\n"
        << "category " << host.Dispatch(vst2::effGetPlugCategory) << "\n"
        << "vstVersion " << host.Dispatch(vst2::effGetVstVersion) << "\n"
        << "tailSize " << host.Dispatch(vst2::effGetTailSize) << "\n";
}

void DumpParameters(HostInstance& host, std::ostream& out) {
    vst2::AEffect* e = host.Effect();
    // The normalized value comes straight from getParameter on the record, beside the plug-in's
    // own name, display text and label for the same index.
    for (int i = 0; i < e->numParams; ++i) {
        out << "param " << i << " \"" << host.Text(vst2::effGetParamName, i) << "\" = \""
            << host.Text(vst2::effGetParamDisplay, i) << "\" \""
            << host.Text(vst2::effGetParamLabel, i) << "\" normalized "
            << e->getParameter(e, i) << " automatable "
            << host.Dispatch(vst2::effCanBeAutomated, i) << "\n";
    }
}

void DumpPrograms(HostInstance& host, std::ostream& out) {
    const vst2::AEffect* e = host.Effect();
    out << "currentProgram " << host.Dispatch(vst2::effGetProgram) << "\n";
    for (int i = 0; i < e->numPrograms; ++i)
        out << "program " << i << " \"" << host.Text(vst2::effGetProgramNameIndexed, i) << "\"\n";
}

}  // namespace vst2host
