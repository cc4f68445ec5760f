// The program's icon resource as a Qt icon.
#pragma once
#include <QIcon>

#include "platform/win/resources.h"

namespace qtbackend {

QIcon IconFromResource(const IconResource& icon);

}  // namespace qtbackend
