#include "ui/text_attribute.h"

#include "platform/screen.h"

int16_t ForegroundColor(const int16_t& attribute) { return static_cast<int16_t>(attribute % 16 + (attribute >= 128 ? 16 : 0)); }

int16_t BackgroundColor(const int16_t& attribute) { return static_cast<int16_t>(attribute > 127 ? (attribute - 128) / 16 : attribute / 16); }

void SetTextAttribute(const int16_t& attribute) { text_screen::SetColor(ForegroundColor(attribute), BackgroundColor(attribute)); }
