/*
 * Runs a binary's registration entry against fresh recording services and collection, keeps its
 * result, and picks out the single effect it described.
 */
#include "aaxhost/Registration.h"

#include <stdexcept>

namespace aaxhost {

const RecordingEffect& Registration::Effect() const {
    // The count is checked regardless of result, so a failing registration that still added
    // exactly one effect returns that effect.
    if (collection.effects.size() != 1)
        throw std::runtime_error("the binary described " + std::to_string(collection.effects.size()) +
                                 " effects (result " + std::to_string(result) + ")");
    return *collection.effects.front().second;
}

std::unique_ptr<Registration> Register(RegisterProc entry) {
    if (!entry) throw std::runtime_error("the binary exports no ACFRegisterPlugin");
    auto registration = std::make_unique<Registration>();
    // The result is stored, not thrown, so a caller can still print what a failing binary
    // described; the heap object keeps the addresses given to the entry fixed.
    registration->result = entry(&registration->services, &registration->collection);
    return registration;
}

}  // namespace aaxhost
