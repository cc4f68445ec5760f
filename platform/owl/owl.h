// The ObjectWindows-shaped class library.
#pragma once
#include "platform/owl/application.h"
#include "platform/owl/controls.h"
#include "platform/owl/dialog.h"
#include "platform/owl/object.h"
#include "platform/owl/scroller.h"
#include "platform/owl/window.h"
