#pragma once
// The benchmarks' program: the whole game on the headless platform.

#include "driver/HeadlessProgram.h"
#include "render/Renderer.h"

namespace bench {

using Session = driver::HeadlessProgram;

}  // namespace bench
