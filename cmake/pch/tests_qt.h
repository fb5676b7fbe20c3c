// Test programs of the windowed libraries: the test framework and Qt's test
// and widget headers.
#pragma once
#include "qt.h"
#if __has_include(<QTest>)
#include <QTest>
#endif
#include <gmock/gmock.h>
#include <gtest/gtest.h>
