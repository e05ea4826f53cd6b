#include "low/Low.h"
#include "testsupport/TestSupport.h"
#include "mid/Api.h"
