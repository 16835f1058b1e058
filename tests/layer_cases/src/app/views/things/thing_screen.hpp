#pragma once

#include "app/routes/pages.h"
