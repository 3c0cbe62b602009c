#include "tsavedialog.h"
