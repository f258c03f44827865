#pragma once

#include "post/ImeReading.h"

class QInputMethodEvent;

// What an input-method event shows: ibus and fcitx draw each clause with an underline and the
// target clause with a background colour (Mozc: 0xD1EAFF), and place a cursor attribute.
ImeUpdate imeUpdateFrom(const QInputMethodEvent &event);
