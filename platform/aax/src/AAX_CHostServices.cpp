#include "aax/AAX_CHostServices.h"

#include <atomic>

#include "aax/AAX_Exception.h"

namespace {

std::atomic<AAX_IHostServices*> gServices{nullptr};

}  // namespace

void AAX_CHostServices::Set(AAX_IHostServices* services) { gServices.store(services); }

AAX_IHostServices* AAX_CHostServices::Get() { return gServices.load(); }

void AAX_CHostServices::HandleAssertFailure(const char* file, int32_t line, const char* condition) {
    if (AAX_IHostServices* services = Get()) services->HandleAssertFailure(file, line, condition);
}

AAX_Result AAX_RegisterPlugin(AAX_IHostServices* services, AAX_ICollection* collection,
                              AAX_Result (*describe)(AAX_ICollection*)) {
    if (!collection || !describe) return AAX_ERROR_NULL_OBJECT;
    AAX_IHostServices* previous = gServices.exchange(services);
    AAX_Result result = AAX_SUCCESS;
    // Nothing may unwind into the host: a failed host call inside the description ends it with
    // that call's result, anything else with an unknown-exception result.
    try {
        result = describe(collection);
    } catch (const AAX_ResultException& e) {
        result = e.Result();
    } catch (...) {
        result = AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    gServices.store(previous);
    return result;
}
