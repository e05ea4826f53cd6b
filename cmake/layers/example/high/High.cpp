#include "mid/Api.h"
#include "Local.h"
#include "mid/Internal.h"
#include <low/Low.h>
