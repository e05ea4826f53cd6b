#pragma once
#include "mid/Api.h"
#include "low/tests/Helper.h"
