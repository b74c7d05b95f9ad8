#include "ui/text_attribute.h"

#include "platform/screen.h"

int16_t MAKEFORE(const int16_t& attribute) { return static_cast<int16_t>(attribute % 16 + (attribute >= 128 ? 16 : 0)); }

int16_t MAKEBACK(const int16_t& attribute) { return static_cast<int16_t>(attribute > 127 ? (attribute - 128) / 16 : attribute / 16); }

void ATTCOLOR(const int16_t& attribute) { text_screen::SETCOLOR(MAKEFORE(attribute), MAKEBACK(attribute)); }
