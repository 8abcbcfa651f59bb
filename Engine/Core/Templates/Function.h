// TFunction: a copyable callable wrapper, used where the engine takes a function object (tasks
// posted to the game thread).
#pragma once

#include <functional>

template <typename FuncType>
using TFunction = std::function<FuncType>;
