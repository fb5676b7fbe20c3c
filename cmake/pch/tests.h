// Test programs: the test framework on top of the standard headers.
#pragma once
#include "std.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
