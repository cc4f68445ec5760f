// The program's icon, drawn once at start.
#include "platform/win/resources.h"
#include "resources/icondrawing.h"
#include "resources/resources.h"

void RegisterIcon() {
  IconResource icon;
  icon.width = icon.height = 32;
  icon.pixels = DrawIcon(32);
  RegisterIconResource("PAXIM_ICO", std::move(icon));
}
