#pragma once
// A binary registered the way an AAX host registers it: its ACFRegisterPlugin export fills a
// recording collection, with recording host services for its assertion reports.
#include <memory>
#include <string>

#include "aax/AAX_ICollection.h"
#include "aax/AAX_IHostServices.h"
#include "aaxhost/RecordingCollection.h"

namespace aaxhost {

using RegisterProc = AAX_Result (*)(AAX_IHostServices* services, AAX_ICollection* collection);

struct Registration {
    RecordingHostServices services;
    RecordingCollection collection;
    AAX_Result result = AAX_SUCCESS;

    // The one effect added; throws std::runtime_error when there is not exactly one.
    const RecordingEffect& Effect() const;
};

// Calls the entry point (throws std::runtime_error when it is null).
std::unique_ptr<Registration> Register(RegisterProc entry);

}  // namespace aaxhost
