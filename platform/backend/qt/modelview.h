// A widget that shows one window record of the model.
#pragma once
#include "platform/win/types.h"

namespace qtbackend {

class ModelView {
 public:
  virtual ~ModelView() = default;
  // Shows the record's current state; changes is a set of backend::Change bits.
  virtual void Sync(unsigned changes) = 0;
};

}  // namespace qtbackend
