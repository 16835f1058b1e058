#pragma once

#include "platform/input_mask.h"

class QLineEdit;

namespace MaskedInput {
// Formats the edit's text through the mask on every edit by the user, keeping the cursor after the same
// digit it followed. Texts set by the program are left as they are.
void attach(QLineEdit* edit, const InputMask& mask);
} // namespace MaskedInput
