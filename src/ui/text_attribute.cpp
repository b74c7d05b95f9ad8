#include "ui/text_attribute.h"

#include "platform/screen.h"

int16_t MAKEFORE(const int16_t& ATT) { return static_cast<int16_t>(ATT % 16 + (ATT >= 128 ? 16 : 0)); }

int16_t MAKEBACK(const int16_t& ATT) { return static_cast<int16_t>(ATT > 127 ? (ATT - 128) / 16 : ATT / 16); }

void ATTCOLOR(const int16_t& ATT) { SCREEN::SETCOLOR(MAKEFORE(ATT), MAKEBACK(ATT)); }
