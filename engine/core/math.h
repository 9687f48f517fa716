#pragma once
// The math library in one include: vectors, quaternions, matrices, dense matrices, poses, nf.
#include "engine/core/dense.h"
#include "engine/core/mat4.h"
#include "engine/core/number_format.h"
#include "engine/core/pose.h"
#include "engine/core/quat.h"
#include "engine/core/vec3.h"
