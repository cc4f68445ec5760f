// The platform's side of the keyboard state: set by the input calls.
#pragma once

namespace win {

void SetKeyModifiers(bool shift, bool control);

}  // namespace win
