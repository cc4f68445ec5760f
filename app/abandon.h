// The abandon point of a long operation (OperationAbandoned, AbandonOperation).
#pragma once
#include "formats/codec.h"
