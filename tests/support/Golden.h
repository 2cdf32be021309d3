#ifndef TESTS_SUPPORT_GOLDEN_H
#define TESTS_SUPPORT_GOLDEN_H

#include <gtest/gtest.h>

#include <string>

// Path of a file under the tests' data folder.
std::string dataPath(const std::string& relativePath);

// Whole file as bytes; fails the calling test when it cannot be read.
std::string readFile(const std::string& path);

// Compares text with the file at `path` like matchesGolden.
::testing::AssertionResult matchesExpectedFile(const std::string& actual, const std::string& path);

// Whether this run rewrites the expected files from the actual output
// instead of comparing (MODEGEN_REWRITE_EXPECTED=1 in the environment), for
// a reviewer to look at with `git diff`.
bool rewritingExpected();

// Compares text with an expected file byte for byte, or rewrites the file
// when rewritingExpected(); a difference is shown
// line by line, with each line quoted so that blanks can be seen.
::testing::AssertionResult matchesGolden(const std::string& actual,
                                         const std::string& goldenRelativePath);

// The same, against expected text in hand.
::testing::AssertionResult sameText(const std::string& expected, const std::string& actual);

#endif
