#pragma once

// Host identifiers that the framework derives from the host's product name.
enum EHost { kHostUnknown = 0, kHostLogic = 21 };
