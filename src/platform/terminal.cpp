// Terminal backend (being built): no terminal yet.
#include "platform/terminal.h"

namespace TERMINAL {
int16_t START() { return NOTERMINAL; }
void STOP() {}
bool ACTIVE() { return false; }
void REFRESH() {}
int16_t GETKEY(int) { return 0; }
void BELL() {}
}  // namespace TERMINAL
