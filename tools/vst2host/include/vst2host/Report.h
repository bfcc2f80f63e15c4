#pragma once
// Human-readable (and line-parsable) dumps of an instance: record, parameters, programs.
#include <ostream>

#include "vst2host/HostInstance.h"

namespace vst2host {

void DumpRecord(HostInstance& host, std::ostream& out);
void DumpParameters(HostInstance& host, std::ostream& out);
void DumpPrograms(HostInstance& host, std::ostream& out);

}  // namespace vst2host
