// The abandon point of a long operation. A reader or writer catches
// OperationAbandoned at its entry; errors, warnings answered No and the cancel steps
// throw it. Everything between (dispatch, handlers, the progress pump) lets it pass.
#pragma once

struct OperationAbandoned {};

[[noreturn]] inline void AbandonOperation() { throw OperationAbandoned{}; }
