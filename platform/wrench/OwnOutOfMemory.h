// Memory that ran out in the program's own code while an outside object's
// code ran.
#pragma once

#include <new>

/// Memory that ran out in the program's own code (its transcript, lists or
/// tables) while an outside call ran: no failure of the outside object, so
/// every catch that takes an outside object's throw as its failure lets it
/// through to the program, which ends its start or itself for want of
/// memory.
class OwnOutOfMemory : public std::bad_alloc {};
