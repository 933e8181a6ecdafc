#include "FakeWindowManager.h"
