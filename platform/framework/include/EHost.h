#pragma once

// Host identifiers that the framework derives from the host's product name. Only the host the
// plug-in treats specially is told apart; all others are unknown.
enum EHost { kHostUnknown = 0, kHostLogic = 21 };

// The identifier for a host name (case-insensitive); null or unknown names give kHostUnknown.
EHost LookUpHost(const char* hostName);
