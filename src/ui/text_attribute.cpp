// Attribute bytes as the output colours of the text screen.
#include "ui/text_attribute.h"

#include "platform/screen.h"

int16_t ForegroundColor(int16_t attribute) { return static_cast<int16_t>(attribute % 16 + (attribute >= 128 ? 16 : 0)); }

int16_t BackgroundColor(int16_t attribute) { return static_cast<int16_t>(attribute > 127 ? (attribute - 128) / 16 : attribute / 16); }

void SetTextAttribute(int16_t attribute) { text_screen::SetColor(ForegroundColor(attribute), BackgroundColor(attribute)); }
