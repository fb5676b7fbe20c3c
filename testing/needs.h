#pragma once

// What a test needs from outside the project: programs, data files and
// fonts that tools/setup.sh installs. A test that needs one asserts it, so
// that on a machine where setup has not run it fails with a message naming
// the Debian package to install, instead of failing obscurely or skipping:
//
//   ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
//   ASSERT_TRUE(fvtest::NeedPackage("tzdata"));

#include <gtest/gtest.h>

#include <string>

namespace fvtest {

// Success when the program is on PATH together with the data it needs (the
// poppler tools need poppler-data for CJK text). The failure message names
// the packages.
::testing::AssertionResult NeedTool(const std::string& program);

// For checks inside a longer test: true when NeedTool succeeds; otherwise
// the test is marked failed (and goes on) with NeedTool's message.
bool HasTool(const std::string& program);

// Success when the data of a package the tests use is installed (a known
// file of it exists): poppler-data, tzdata, tesseract-ocr-eng and the font
// packages of tools/setup.sh. A package this table does not know fails.
::testing::AssertionResult NeedPackage(const std::string& package);

// Success when the locale that setup generates into .deps/locale for the
// tests (reached through LOCPATH) can be selected.
::testing::AssertionResult NeedTestLocale(const std::string& name = "de_DE.UTF-8");

}  // namespace fvtest
